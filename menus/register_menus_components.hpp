// Makes every component of the menus known to scene files by name.
#pragma once

void register_menus_components();

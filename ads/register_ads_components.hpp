// Makes every component of the advertising layer known to scene files by name.
#pragma once

void register_ads_components();

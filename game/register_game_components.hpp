// Makes every component of the game (and of the kits it uses) known to scene files by name.
#pragma once

void register_game_components();

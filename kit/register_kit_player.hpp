// Makes the kit's player and weapon components known to scene files by name.
#pragma once

void register_kit_player_components();

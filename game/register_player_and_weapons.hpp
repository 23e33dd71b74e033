// Makes the player, its weapons and the mission's weapon change known to scene files by name.
#pragma once

void register_player_and_weapons_components();

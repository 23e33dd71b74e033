// Makes the mission's objective zones, drums and route walkers known to scene files by name.
#pragma once

void register_objectives_and_movement_components();

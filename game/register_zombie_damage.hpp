// Makes zombie damage, and the kit's NPC components it stands on, known to scene files by name.
#pragma once

void register_zombie_damage_components();

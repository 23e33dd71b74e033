// Makes the kit's NPC components known to scene files by name.
#pragma once

namespace kit {
void register_kit_npc_components();
}

// The kit's NPC components, by name.
#include "kit/npc/register_kit_npc.hpp"

#include "engine/component_class.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_attack.hpp"
#include "kit/npc/npc_spawner.hpp"
#include "kit/npc/remove_body.hpp"

namespace kit {

// Adds the NPC component classes to the engine's global registry, which has to happen before a
// scene that names one of them is loaded.
void register_kit_npc_components() {
    auto& registry = engine::ComponentRegistry::global();
    registry.add<AI>();
    registry.add<NPCAttack>();
    registry.add<NPCSpawner>();
    registry.add<RemoveBody>();
}

} // namespace kit

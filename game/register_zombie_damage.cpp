// Zombie damage and the kit's NPC components, by name.
#include "game/register_zombie_damage.hpp"

#include "engine/component_class.hpp"
#include "game/character_damage.hpp"
#include "game/location_damage.hpp"
#include "kit/npc/register_kit_npc.hpp"

void register_zombie_damage_components() {
    kit::register_kit_npc_components();
    auto& registry = engine::ComponentRegistry::global();
    registry.add<CharacterDamage>();
    registry.add<LocationDamage>();
}

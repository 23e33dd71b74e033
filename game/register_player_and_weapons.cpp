// The player, its weapons and the weapon change, by name.
#include "game/register_player_and_weapons.hpp"

#include "engine/component_class.hpp"
#include "game/weapon_change.hpp"
#include "kit/register_kit_player.hpp"

void register_player_and_weapons_components() {
    register_kit_player_components();
    engine::ComponentRegistry::global().add<weapon_change>();
}

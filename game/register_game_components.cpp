// Every component class the game's scenes may name.
#include "game/register_game_components.hpp"

#include "engine/register_components.hpp"
#include "game/bullet_counter.hpp"
#include "game/cam_and_weap_anims.hpp"
#include "game/level_end.hpp"
#include "game/level_handeling.hpp"
#include "game/play_ui.hpp"
#include "game/register_objectives_and_movement.hpp"
#include "game/register_player_and_weapons.hpp"
#include "game/register_zombie_damage.hpp"
#include "kit/map_marker.hpp"
#include "kit/map_system.hpp"
#include "kit/weapon_behavior.hpp"

// Fills the global component registry: first the engine's own classes, then the kit and game
// classes added one by one, then three groups that register themselves through their own
// functions. It has to run before a scene that names one of these classes is loaded.
void register_game_components() {
    engine::register_engine_components();
    auto& registry = engine::ComponentRegistry::global();
    registry.add<kit::WeaponBehavior>();
    registry.add<kit::MapSystem>();
    registry.add<kit::MapMarker>();
    registry.add<n_level_handeling::level_handeling>();
    registry.add<playUI>();
    registry.add<level_end>();
    registry.add<Bullet_counter>();
    registry.add<CamAndWeapAnims>();
    // A new class belongs in the group function that fits it, or in the list above.
    register_objectives_and_movement_components();
    register_zombie_damage_components();
    register_player_and_weapons_components();
}

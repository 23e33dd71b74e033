// The objective and movement components, by name.
#include "game/register_objectives_and_movement.hpp"

#include "engine/component_class.hpp"
#include "game/char_walk.hpp"
#include "game/diffuse_bomb.hpp"
#include "game/edge_climb_trigger_activate.hpp"
#include "game/enemyactive.hpp"
#include "game/explosive_object.hpp"
#include "game/hostage_save.hpp"
#include "game/move_towasdssss.hpp"
#include "game/path_follower.hpp"
#include "game/path_follower2.hpp"
#include "game/player_enter.hpp"
#include "game/soldier_enter.hpp"
#include "game/soldier_running.hpp"

// Adds the objective and movement component types to the process-wide registry, one call per type.
// A scene that names one of them has to be loaded after this has run. Only the type is passed, so
// its name and fields come from the class itself, as with the static type_name and describe of
// soldier_running.
void register_objectives_and_movement_components() {
    auto& registry = engine::ComponentRegistry::global();
    registry.add<hostage_save>();
    registry.add<player_enter>();
    registry.add<diffuse_bomb>();
    registry.add<soldier_enter>();
    registry.add<ExplosiveObject>();
    registry.add<soldier_running>();
    registry.add<char_walk>();
    registry.add<pathFollower>();
    registry.add<pathFollower2>();
    registry.add<move_towasdssss>();
    registry.add<enemyactive>();
    registry.add<EdgeClimbTriggerActivate>();
}

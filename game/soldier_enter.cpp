// The defence zone.
#include "game/soldier_enter.hpp"

#include "engine/physics/collider.hpp"
#include "game/mission_end.hpp"

// Loads the result scene for the zombie body tag; other colliders are ignored.
void soldier_enter::on_trigger_enter(engine::Collider& other) {
    if (other.compare_tag(game::zombie_body_tag)) game::load_result_scene(app());
}

// The exit marker.
#include "game/player_enter.hpp"

#include "engine/application.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "game/level_handeling.hpp"
#include "game/mission_end.hpp"
#include "game/scene_lookup.hpp"

// Ends the mission when the player touches the marker and the zombie count is exactly 0; any other
// count, even a negative one, leaves the marker waiting for another entry.
void player_enter::describe(engine::ClassBuilder<player_enter>& c) { c.operation("LoadNextScene", &player_enter::LoadNextScene); }

void player_enter::on_trigger_enter(engine::Collider& other) {
    app().log().info(other.tag());
    if (!other.compare_tag(game::player_tag)) return;
    auto& state = n_level_handeling::level_handeling::state(app());
    if (state.i_totSoldier != 0) return;
    state.is_complete = true;
    // The string must match the operation name registered in describe.
    invoke("LoadNextScene", load_delay);
    game::component_of<engine::MeshRenderer>(object()).set_enabled(false);
    // With the collider off, a second entry cannot schedule the load again during the 3 seconds.
    game::component_of<engine::CapsuleCollider>(object()).set_enabled(false);
}

void player_enter::LoadNextScene() { game::load_result_scene(app()); }

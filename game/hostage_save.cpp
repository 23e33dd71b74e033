// The hostage zone.
#include "game/hostage_save.hpp"

#include "engine/physics/collider.hpp"
#include "game/level_handeling.hpp"
#include "game/mission_end.hpp"

void hostage_save::describe(engine::ClassBuilder<hostage_save>& c) { c.operation("LoadNextScene", &hostage_save::LoadNextScene); }

// Entering too early does nothing: the player has to leave and come in again.
void hostage_save::on_trigger_enter(engine::Collider& other) {
    if (!other.compare_tag(game::player_tag)) return;
    auto& state = n_level_handeling::level_handeling::state(app());
    if (state.i_totSoldier > 0) return;
    state.is_complete = true;
    invoke("LoadNextScene", load_delay);
}

void hostage_save::LoadNextScene() { game::load_result_scene(app()); }

// The bomb zone.
#include "game/diffuse_bomb.hpp"

#include "engine/physics/collider.hpp"
#include "engine/ui/image.hpp"
#include "game/level_handeling.hpp"
#include "game/mission_end.hpp"
#include "game/scene_lookup.hpp"

void diffuse_bomb::describe(engine::ClassBuilder<diffuse_bomb>& c) { c.operation("LoadNextScene", &diffuse_bomb::LoadNextScene); }

engine::Image& diffuse_bomb::bar() const { return game::component_of<engine::Image>(game::find_object(object().world(), bar_name)); }

// Once a step per collider inside, so the bar fills in steps of the physics clock: the
// 501st uninterrupted step completes it.
void diffuse_bomb::on_trigger_stay(engine::Collider& other) {
    if (!other.compare_tag(game::player_tag)) return;
    auto& state = n_level_handeling::level_handeling::state(app());
    if (state.i_totSoldier > 0) return;
    if (counter < full_bar) {
        counter += 1;
        bar().set_fill_amount(counter / full_bar);
        return;
    }
    bar().set_enabled(false);
    state.is_complete = true;
    // Staying on keeps completing; one pending load is enough.
    if (!is_invoking("LoadNextScene")) invoke("LoadNextScene", load_delay);
}

void diffuse_bomb::on_trigger_exit(engine::Collider&) {
    counter = 0;
    bar().set_fill_amount(0);
}

void diffuse_bomb::LoadNextScene() { game::load_result_scene(app()); }

// The level-selection panel of the main menu.
#include "menus/level_selection.hpp"

#include "engine/application.hpp"
#include "engine/audio.hpp"
#include "engine/component_fields.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/button.hpp"
#include "game/scene_lookup.hpp"
#include "game/store_keys.hpp"

namespace {

// Unlocks the level buttons the player has reached in the saved mode and starts the mission for
// the one picked. Each rebuild reads the mode and its highest level from the store, so a new mode
// must be saved before `set_btn` runs; it runs at start and again when another menu sends it by
// name. Picking a level saves its number, shows the loading object and loads the mission scene
// after a delay.
engine::Button& button_of(engine::Object& object) { return game::component_of<engine::Button>(object); }
engine::Animator& animator_of(engine::Object& object) { return game::component_of<engine::Animator>(object); }

} // namespace

void level_selection::describe(engine::ClassBuilder<level_selection>& c) {
    c.field("btn1", &level_selection::btn1)
        .field("level_btn", &level_selection::level_btn)
        .field("loading", &level_selection::loading)
        .field("click", &level_selection::click);
    c.operation("set_btn", &level_selection::set_btn)
        .operation("level_select", &level_selection::level_select)
        .operation("click_sound", &level_selection::click_sound);
}

void level_selection::start() { set_btn(); }

void level_selection::set_btn() {
    // Locking every button first keeps levels of an earlier mode from staying usable. The mode 1
    // loop relies on it too: at j = 0 button 1 must still be locked, or the loop would ask for
    // element -1.
    for (int k = 0; k < static_cast<int>(level_btn.size()); ++k)
        button_of(game::element(level_btn, k, "level_btn")).interactable = false;

    const auto& store = app().store();
    const int mode = store_keys::SelectMode.get(store);
    if (mode == 1) {
        hl = store_keys::HighestLevelM1.get(store);
        // With hl = 3, j = 0 starts animator 0, j = 1 unlocks button 1 and stops animator 0, and j
        // = 2 stops animator 1, which leaves animator 2 running.
        for (int j = 0; j < hl; ++j) {
            i2 = j;
            animator_of(game::required(btn1, "btn1")).set_enabled(false);
            engine::Object& newest = game::element(level_btn, j, "level_btn");
            button_of(newest).interactable = true;
            animator_of(newest).set_enabled(true);
            // Only the newest unlocked level keeps its animation running.
            if (button_of(game::element(level_btn, 1, "level_btn")).interactable)
                animator_of(game::element(level_btn, i2 - 1, "level_btn")).set_enabled(false);
        }
    } else if (mode == 2) {
        hl = store_keys::HighestLevelM2.get(store);
        for (int j = 0; j < hl; ++j)
            button_of(game::element(level_btn, j, "level_btn")).interactable = true;
    }
}

void level_selection::level_select(int level_no) {
    click_sound();
    // The scene load below passes no level number, so the choice travels through the store.
    store_keys::SelectLevel.set(app().store(), level_no);
    game::required(loading, "loading").set_active(true);
    start_routine(load_mission());
}

engine::Routine<> level_selection::load_mission() {
    co_await engine::wait_seconds(load_delay);
    app().scenes().load(mission_scene_position);
}

void level_selection::click_sound() {
    if (store_keys::Sound.get(app().store()) != 1) return;
    game::component_of<engine::AudioSource>(game::required(click, "click")).play();
}

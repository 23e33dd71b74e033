// The mission HUD.
#include "game/play_ui.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "game/level_handeling.hpp"
#include "game/scene_lookup.hpp"
#include "kit/map_system.hpp"

namespace {
// Runs the mission HUD by switching panels, buttons, the minimap and the time scale. The map has
// two separate switches: start and press_ok turn its component off and on, while pausing and the
// map buttons turn its whole object off and on. is_hide_map remembers the player's choice between
// those calls. The time scale belongs to the application, so each way out of the pause sets it
// back to 1.
constexpr int menu_scene = 0;
constexpr int mission_scene = 1;
} // namespace

void playUI::describe(engine::ClassBuilder<playUI>& c) {
    c.field("pause_panel", &playUI::pause_panel)
        .field("instructional_panel", &playUI::instructional_panel)
        .field("kgf_map", &playUI::kgf_map)
        .field("show_map_btn", &playUI::show_map_btn)
        .field("hide_map_btn", &playUI::hide_map_btn);
    c.operation("press_ok", &playUI::press_ok)
        .operation("pause", &playUI::pause)
        .operation("resume", &playUI::resume)
        .operation("show_map", &playUI::show_map)
        .operation("hide_map", &playUI::hide_map)
        .operation("retry", &playUI::retry)
        .operation("menu", &playUI::menu)
        .operation("adshow", &playUI::adshow);
}

// Sets the opening state: the instructions are up and the map component is off until press_ok. The
// hide button is the one showing, to agree with is_hide_map being false.
void playUI::start() {
    is_hide_map = false;
    game::required(pause_panel, "pause_panel").set_active(false);
    game::required(instructional_panel, "instructional_panel").set_active(true);
    set_map_system(false);
    game::required(show_map_btn, "show_map_btn").set_active(false);
    game::required(hide_map_btn, "hide_map_btn").set_active(true);
}

void playUI::set_map_system(bool on) { game::component_of<kit::MapSystem>(game::required(kgf_map, "kgf_map")).set_enabled(on); }

void playUI::press_ok() {
    set_map_system(true);
    game::required(instructional_panel, "instructional_panel").set_active(false);
    // Raised in the shared mission state, so scripts outside the HUD can tell that the
    // instructions were dismissed.
    n_level_handeling::level_handeling::state(app()).is_time = true;
}

void playUI::pause() {
    // Switches the map off without touching is_hide_map, because resume needs to know what the
    // player had chosen.
    game::required(kgf_map, "kgf_map").set_active(false);
    game::required(pause_panel, "pause_panel").set_active(true);
    app().time().set_time_scale(0);
}

void playUI::resume() {
    // A map hidden before the pause stays hidden: hide_map, pause, resume leaves it off.
    if (!is_hide_map) game::required(kgf_map, "kgf_map").set_active(true);
    game::required(pause_panel, "pause_panel").set_active(false);
    app().time().set_time_scale(1);
}

void playUI::show_map() {
    app().log().info("Show_map");
    game::required(hide_map_btn, "hide_map_btn").set_active(true);
    game::required(show_map_btn, "show_map_btn").set_active(false);
    // The flag and the two buttons must change together, or the button on show would offer the
    // state the map is already in.
    is_hide_map = false;
    game::required(kgf_map, "kgf_map").set_active(true);
}

void playUI::hide_map() {
    app().log().info("hide_map");
    game::required(show_map_btn, "show_map_btn").set_active(true);
    game::required(hide_map_btn, "hide_map_btn").set_active(false);
    is_hide_map = true;
    game::required(kgf_map, "kgf_map").set_active(false);
}

void playUI::retry() {
    // The pause leaves the scale at 0; without this the reloaded mission could start with its time
    // standing still.
    app().time().set_time_scale(1);
    app().scenes().load(mission_scene);
}

void playUI::menu() {
    app().time().set_time_scale(1);
    app().scenes().load(menu_scene);
}

void playUI::adshow(std::string link) { app().open_url(link); }

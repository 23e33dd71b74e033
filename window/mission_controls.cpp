// Reaching the mission's HUD and player from the window.
#include "window/mission_controls.hpp"

#include "engine/application.hpp"
#include "engine/ui/modal.hpp"
#include "game/play_ui.hpp"
#include "game/weapon_change.hpp"
#include "kit/player/fps_player.hpp"
#include "platform/ads/simulated_ad_networks.hpp"

namespace window {

namespace {

// Queries and commands both start from hud(), which searches the world for the running mission
// afresh, so no pointer to it is kept between calls. in_play builds on hud() and overlay_up(), and
// the commands check the mission's state before calling its operations by name. AdHold alone keeps
// state: the clock's scale from before an ad.
bool shown(const engine::ObjectRef& panel) {
    const engine::Object* object = panel.get();
    return object && object->active_in_hierarchy();
}

} // namespace

// Roots on their way out are passed over, so a mission being torn down isn't taken for the running
// one. The HUD must sit on a root object itself.
playUI* MissionControls::hud(engine::Application& app) {
    for (engine::Object* root : app.world().roots()) {
        if (!root->active_in_hierarchy() || root->destroy_requested()) continue;
        if (auto* found = root->get<playUI>(); found && found->is_active_and_enabled()) return found;
    }
    return nullptr;
}

bool MissionControls::paused(engine::Application& app) {
    const playUI* mission = hud(app);
    return mission && shown(mission->pause_panel);
}

// Ads and modals are tested before the HUD because they count outside a mission too.
bool MissionControls::overlay_up(engine::Application& app) {
    if (platform::ads::simulated_ad_networks(app).overlay() || engine::top_modal(app.world())) return true;
    const playUI* mission = hud(app);
    return mission && (shown(mission->pause_panel) || shown(mission->instructional_panel));
}

// A requested scene load already ends play, though the old mission's HUD may still be there.
bool MissionControls::in_play(engine::Application& app) {
    if (!hud(app) || overlay_up(app) || app.scenes().load_requested()) return false;
    const kit::FPSPlayer* player = kit::FPSPlayer::find(app);
    return player && !player->dead();
}

void MissionControls::pause(engine::Application& app) {
    playUI* mission = hud(app);
    if (!mission || shown(mission->pause_panel) || app.scenes().load_requested()) return;
    app.world().call_operation(*mission, "pause");
}

void MissionControls::back(engine::Application& app) {
    playUI* mission = hud(app);
    if (!mission) return;
    if (shown(mission->pause_panel))
        app.world().call_operation(*mission, "resume");
    else
        pause(app);
}

void MissionControls::change_weapon(engine::Application& app) {
    if (!in_play(app)) return;
    kit::FPSPlayer* player = kit::FPSPlayer::find(app);
    if (auto* change = player ? player->object().get<weapon_change>() : nullptr) app.world().call_operation(*change, "gun_change");
}

void AdHold::update(engine::Application& app) {
    const bool ad_up = platform::ads::simulated_ad_networks(app).overlay().has_value();
    engine::Time& time = app.time();
    if (ad_up && !holding_) {
        // A clock already at 0 belongs to someone else and is left alone, so scale_before_ never
        // holds 0.
        if (!MissionControls::hud(app) || MissionControls::paused(app) || time.time_scale() == 0) return;
        holding_ = true;
        scale_before_ = time.time_scale();
        time.set_time_scale(0);
    } else if (!ad_up && holding_) {
        holding_ = false;
        // The old scale returns only if the clock still stands at 0 and no pause panel is up; a
        // scale set meanwhile is kept.
        if (time.time_scale() == 0 && !MissionControls::paused(app)) time.set_time_scale(scale_before_);
    }
}

} // namespace window

// The daily bonus's time keeper.
#include "menus/time_management.hpp"

#include "engine/application.hpp"
#include "platform/date_time_ticks.hpp"
#include "platform/local_clock.hpp"

namespace {

struct Keeper {
    TimeManagement* instance = nullptr;
};

} // namespace

TimeManagement* TimeManagement::instance() { return instance(engine::Application::current()); }

TimeManagement* TimeManagement::instance(engine::Application& app) { return app.class_wide<Keeper>().instance; }

// Every return to the menu brings a new keeper along; it takes over from the one kept
// before, so keepers do not pile up over a long session.
void TimeManagement::awake() {
    engine::World& world = app().world();
    world.keep_across_scene_loads(object());
    TimeManagement* earlier = instance(app());
    if (earlier && &earlier->object() != &object() && !earlier->object().destroy_requested()) world.destroy(earlier->object());
}

void TimeManagement::on_enable() {
    app().class_wide<Keeper>().instance = this;
    GetTheTimeDifference();
}

void TimeManagement::on_destroy() {
    auto& keeper = app().class_wide<Keeper>();
    if (keeper.instance == this) keeper.instance = nullptr;
}

void TimeManagement::on_quit() { DONT_SHOW_AGAIN.set(app().store(), 1); }

// A claim time that cannot be read would keep the calendar shut for good; it is dropped
// and the table starts again from its first entry, as a reset does.
void TimeManagement::GetTheTimeDifference() {
    engine::KeyValueStore& store = app().store();
    const platform::LocalClock& clock = platform::local_clock(app());
    const std::int64_t now = clock.local_now();
    std::int64_t claimed = now;
    if (DAILY_BONUS_LAST_TIME.stored(store)) {
        const std::string saved = DAILY_BONUS_LAST_TIME.get(store);
        const auto instant = platform::StoredLocalTime::from_text(saved);
        if (instant) {
            claimed = clock.to_local(*instant);
        } else {
            app().log().warning("the daily bonus's last claim time \"" + saved + "\" cannot be read (" + instant.error() +
                                "); the calendar starts again at its first day");
            DAILY_BONUS_LAST_TIME.remove(store);
            DAILY_BONUS_NUMBER.set(store, 0);
        }
    }
    bonusTimeDifference = now - claimed;
}

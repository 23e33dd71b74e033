// The daily-bonus calendar over the real main menu, clicked through the window's pointer path
// (layout, hit test, press on release): once the calendar is done, the menu under it answers.
#include "support/probe.hpp"

#include "app/register_all_components.hpp"
#include "engine/ui/button.hpp"
#include "game/store_keys.hpp"
#include "platform/date_time_ticks.hpp"
#include "platform/local_clock.hpp"
#include "platform/remote_settings.hpp"
#include "window/ui/pointer_router.hpp"
#include "window/ui/ui_tree.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace keys = store_keys;
using platform::ticks_per_day;

constexpr float screen_width = 1280, screen_height = 720;
constexpr double frame_seconds = 0.05;

class CalendarOverTheMenu : public ::testing::Test {
protected:
    CalendarOverTheMenu() {
        register_all_components();
        platform::use_local_clock(app, clock);
        platform::json_remote_settings(app).set("showAds", false);
        clock->set_local({2024, 11, 23, 14, 5, 9});
        // A player who has been through the first-run popups and rated the game.
        keys::privacy.set(app.store(), 1);
        keys::PrivacyPolicy.set(app.store(), 1);
        keys::AppRate.set(app.store(), 1);
    }

    // The calendar stored `number` as the next entry after a claim a day ago.
    void claimed_a_day_ago(int number) {
        keys::DAILY_BONUS_NUMBER_.set(app.store(), number);
        keys::DAILY_BONUS_LAST_TIME_.set(app.store(), platform::StoredLocalTime::to_text(clock->utc_now() - ticks_per_day));
    }

    // Past the loading panel, with the calendar's one-second wait long over.
    void open_menu() {
        app.scenes().load_now("main_menu");
        for (int i = 0; i < 130; ++i)
            app.frame(frame_seconds);
    }

    std::vector<window::UiNode> drawn() { return window::collect_ui(app.world(), screen_width, screen_height, app.time().unscaled_time()); }

    std::optional<engine::Vec2> centre_of(const std::string& name) {
        for (const window::UiNode& node : drawn())
            if (node.object->name() == name)
                return engine::Vec2(node.box.left + node.box.width() / 2, node.box.top + node.box.height() / 2);
        return std::nullopt;
    }
    bool on_screen(const std::string& name) { return centre_of(name).has_value(); }

    // A press and release at the middle of where `name` is drawn, as the window routes them,
    // then the frames in which the press acts.
    void click(const std::string& name) {
        const std::optional<engine::Vec2> at = centre_of(name);
        ASSERT_TRUE(at) << name << " is not on screen";
        router.set_ui(drawn());
        router.moved(app, *at);
        router.pressed(app, *at);
        router.released(app, *at);
        app.frame(frame_seconds);
        app.frame(frame_seconds);
    }

    engine::Application app{test::test_config()};
    std::shared_ptr<platform::ScriptedClock> clock = std::make_shared<platform::ScriptedClock>();
    window::PointerRouter router;
};

// Play opens the item screen, with its continue button, only when the click reaches it.
TEST_F(CalendarOverTheMenu, ACalendarWithNothingToClaimLeavesTheMenuToThePlayer) {
    claimed_a_day_ago(7); // the second round's first claim stores one past the last entry
    open_menu();
    EXPECT_FALSE(on_screen("calendar"));
    click("PlayBtn");
    EXPECT_TRUE(on_screen("ContinueBtn")) << "the click on Play did not reach the menu";
}

struct Offer {
    const char* name;
    std::optional<int> stored_number; // nothing: a fresh install
    const char* entry;
};

class AClaimedCalendar : public CalendarOverTheMenu, public ::testing::WithParamInterface<Offer> {};

TEST_P(AClaimedCalendar, HoldsTheMenuUntilItsEntryIsClickedAndThenLetsItGo) {
    if (GetParam().stored_number) claimed_a_day_ago(*GetParam().stored_number);
    open_menu();
    ASSERT_TRUE(on_screen("calendar"));
    click("PlayBtn");
    EXPECT_FALSE(on_screen("ContinueBtn")) << "the calendar's backdrop lets a click through to the menu";
    click(GetParam().entry);
    EXPECT_FALSE(on_screen("calendar"));
    click("PlayBtn");
    EXPECT_TRUE(on_screen("ContinueBtn")) << "the click on Play did not reach the menu";
}

INSTANTIATE_TEST_SUITE_P(Entries, AClaimedCalendar,
                         ::testing::Values(Offer{"fresh_install", std::nullopt, "day1"}, Offer{"second_day", 1, "day2"},
                                           Offer{"last_entry", 6, "day7"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

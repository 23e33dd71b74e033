// The daily-bonus calendar of the real panel template, run after run over one saved store
// with a scripted clock in a zone with daylight saving.
#include "menus/daily_bonus.hpp"
#include "menus/register_menus_components.hpp"
#include "menus/time_management.hpp"

#include "engine/application.hpp"
#include "engine/ui/image.hpp"
#include "game/store_keys.hpp"
#include "platform/date_time_ticks.hpp"
#include "platform/local_clock.hpp"
#include "platform/temp_folder.hpp"
#include "support/berlin_zone.hpp"
#include "support/probe.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using platform::ticks_per_day;
using platform::ticks_per_hour;
using platform::ticks_per_minute;
using platform::ticks_per_second;

// Plays the daily-bonus calendar as a series of game runs that share one store file and one
// scripted clock. A test sets the clock, starts a run, lets frames pass until an entry is or is
// not offered, perhaps claims it, and ends the run with or without the quit notification. What
// carries over is the stored entry number, the claim time and the flag that lets the calendar show
// again, so the order of claim, quit and clock change decides what the next run offers. Expected
// offers follow from the days and minutes since the last claim.
constexpr int entry_count = 7;

// The fixture owns what outlasts a run, namely the folder, the clock and the warnings; the
// application is made anew by each start_run().
class Calendar : public ::testing::Test {
protected:
    // The component types must be registered before start_run() builds the panel from its
    // template.
    Calendar() { register_menus_components(); }
    // The log sink writes into warnings, which is declared after app and so destroyed before it.
    // Ending the run here lets the application go while that vector still exists.
    ~Calendar() override { end_run(false); }

    // A new run of the game over the same saved store, with the calendar in its scene.
    void start_run() {
        // The old application has to let go of the store file before the next one opens it.
        end_run(false);
        auto config = test::test_config();
        // A store in memory would lose its values between runs; the file in the temporary folder
        // keeps them.
        config.memory_store = false;
        config.store_file = folder.path() / "prefs.sqlite";
        config.persistent_dir = folder.path();
        config.log_sink = [this](engine::LogType type, const std::string& line) {
            if (type == engine::LogType::warning) warnings.push_back(line);
        };
        app = std::make_unique<engine::Application>(config);
        // The clock goes in before the panel, because the stored claim time is already read while
        // the panel is being built.
        platform::use_local_clock(*app, clock);
        app->scenes().instantiate("daily_bonus_panel");
    }
    // With the quit notification the time keeper's quit step runs; without it the run just stops.
    void end_run(bool quit_notification) {
        // Does nothing without a running application, so start_run() and the destructor can call
        // it at any time.
        if (!app) return;
        if (quit_notification) app->shutdown();
        app.reset();
    }
    void run(double seconds) {
        // Steps of 0.125 add up exactly in binary, so run(1.0) is eight frames and run(0.875)
        // seven, with no rounding at the one-second mark.
        for (double t = 0; t < seconds; t += 0.125)
            app->frame(0.125);
    }
    engine::KeyValueStore& store() { return app->store(); }
    DailyBonus& calendar() { return *app->world().find("daily_bonus_panel")->get<DailyBonus>(); }
    // The panel may be switched off, so the search has to include inactive objects.
    bool panel_shown() { return app->world().find_including_inactive("calendar")->active_in_hierarchy(); }
    engine::Button& entry(int index) { return *calendar().dailyBonuses.at(index).bonusButton->get<engine::Button>(); }

    // The one usable entry while the panel is up (checked against the colours of every
    // entry), or nothing.
    std::optional<int> offered() {
        if (!panel_shown()) return std::nullopt;
        std::optional<int> usable;
        for (int i = 0; i < entry_count; ++i) {
            const engine::Color expected = entry(i).interactable ? DailyBonus::offered_colour : DailyBonus::dimmed_colour;
            engine::Object& button = *calendar().dailyBonuses.at(i).bonusButton;
            EXPECT_EQ(button.get<engine::Image>()->color, expected) << "entry " << i;
            EXPECT_EQ(button.transform().find("icon")->object().get<engine::Image>()->color, expected) << "entry " << i << " icon";
            if (entry(i).interactable) {
                EXPECT_FALSE(usable) << "two usable entries";
                usable = i;
            }
        }
        // -1 means the panel is up with nothing to claim, which differs from the empty result of a
        // hidden panel.
        return usable.value_or(-1);
    }
    void claim(int index) {
        // A failed assertion here leaves this helper alone; the calling test goes on to its next
        // line.
        ASSERT_TRUE(entry(index).press()) << "entry " << index << " could not be pressed";
        app->frame(0.125);
    }
    // One whole first run: the fresh calendar offers entry 0, which is claimed, and the run quits.
    void claim_first_entry_at(const platform::LocalDateTime& local) {
        clock->set_local(local);
        start_run();
        run(1.0);
        ASSERT_EQ(offered(), 0);
        claim(0);
        end_run(true);
    }
    // Writes through a run that plays no frame, so the calendar has no time to offer anything, and
    // ends it without the quit step.
    void seed(const std::function<void(engine::KeyValueStore&)>& write) {
        start_run();
        write(store());
        end_run(false);
    }

    test::TempFolder folder;
    // Shared with each application, so its time goes on from one run to the next.
    std::shared_ptr<platform::ScriptedClock> clock = std::make_shared<platform::ScriptedClock>(test::berlin_2024());
    std::unique_ptr<engine::Application> app;
    std::vector<std::string> warnings;
};

TEST_F(Calendar, TheTemplateHoldsAWeekOfCashAndGoldWhoseButtonsClaimThemselves) {
    start_run();
    const auto& table = calendar().dailyBonuses;
    ASSERT_EQ(table.size(), static_cast<std::size_t>(entry_count));
    EXPECT_EQ(table[0].bonusType, BonusType::Cash);
    EXPECT_EQ(table[0].bonusAmount, 100);
    EXPECT_EQ(table[2].bonusType, BonusType::Gold);
    EXPECT_EQ(table[6].bonusAmount, 1000);
    for (int i = 0; i < entry_count; ++i) {
        const auto& bindings = entry(i).on_click;
        ASSERT_EQ(bindings.size(), 1u);
        EXPECT_EQ(bindings[0].operation, "GiveBonus");
        // Each button carries its own position in the table as the argument, so reordering the
        // entries means changing these as well.
        EXPECT_EQ(bindings[0].argument, engine::Argument(i)) << "entry " << i;
    }
}

TEST_F(Calendar, AFreshInstallOffersTheFirstEntryAfterOneSecond) {
    clock->set_local({2024, 11, 23, 14, 5, 9});
    start_run();
    run(0.875);
    EXPECT_EQ(offered(), std::nullopt);
    run(0.125);
    EXPECT_EQ(offered(), 0);
}

TEST_F(Calendar, AClaimStoresTheNextNumberTheClaimTimeAndTheCash) {
    clock->set_local({2024, 11, 23, 14, 5, 9});
    start_run();
    run(1.0);
    claim(0);
    EXPECT_EQ(store_keys::DAILY_BONUS_NUMBER_.get(store()), 1);
    // 13:05:09 UTC, one hour behind Berlin's winter time, with the local-time marker.
    EXPECT_EQ(store_keys::DAILY_BONUS_LAST_TIME_.get(store()), "-8584692397764775808");
    EXPECT_EQ(store_keys::CashPref.get(store()), 100);
    // The claim pays into CashPref alone.
    EXPECT_EQ(store_keys::TotalCash.get(store()), 0);
    // The claim sets this flag to 0, which keeps the calendar closed until a quit notification
    // puts it back to 1.
    EXPECT_EQ(store_keys::DONT_SHOW_AGAIN_.get(store()), 0);
    EXPECT_FALSE(panel_shown());
    EXPECT_FALSE(entry(0).interactable);
}

TEST_F(Calendar, AGoldEntryCreditsNoBalance) {
    clock->set_local({2024, 11, 23, 14, 5, 9});
    seed([&](engine::KeyValueStore& s) {
        store_keys::DAILY_BONUS_NUMBER_.set(s, 2);
        store_keys::CashPref.set(s, 300);
        // A claim exactly one day old is what makes the calendar go on with the stored number,
        // here entry 2, a gold one.
        store_keys::DAILY_BONUS_LAST_TIME_.set(s, platform::StoredLocalTime::to_text(clock->utc_now() - ticks_per_day));
    });
    start_run();
    run(1.0);
    ASSERT_EQ(offered(), 2);
    claim(2);
    EXPECT_EQ(store_keys::CashPref.get(store()), 300);
    EXPECT_EQ(store_keys::DAILY_BONUS_NUMBER_.get(store()), 3);
}

TEST_F(Calendar, ACashBonusStopsAtTheLargestBalance) {
    // Adding entry 0's 100 would give 2147483700, 53 above the largest 32-bit signed value, so the
    // sum has to stop there instead of wrapping to a negative balance.
    seed([](engine::KeyValueStore& s) { store_keys::CashPref.set(s, 2147483600); });
    start_run();
    run(1.0);
    ASSERT_EQ(offered(), 0);
    claim(0);
    EXPECT_EQ(store_keys::CashPref.get(store()), 2147483647);
}

struct NextRun {
    const char* name;
    // Ticks between the claim and the next start; negative when the clock was set back.
    std::int64_t elapsed;
    std::optional<int> offered_after_one_second;
    std::optional<int> offered_after_two_seconds;
};

class AfterAClaim : public Calendar, public ::testing::WithParamInterface<NextRun> {};

// One whole day since the claim offers the next entry after one second. With no day or more than
// one, the minutes within the hour decide: from 2 upwards the table restarts after two seconds,
// below that nothing is offered. A claim in the future restarts it too and logs one warning.
TEST_P(AfterAClaim, TheNextRunOffersByTheDaysAndTheMinutesOfTheHour) {
    claim_first_entry_at({2024, 11, 23, 14, 5, 9});
    clock->advance(GetParam().elapsed);
    // Drops what the first run logged, so the count below belongs to the second run.
    warnings.clear();
    start_run();
    run(1.0);
    EXPECT_EQ(warnings.size(), GetParam().elapsed < 0 ? 1u : 0u);
    if (GetParam().elapsed < 0 && !warnings.empty()) {
        EXPECT_NE(warnings[0].find("ahead of the clock"), std::string::npos) << warnings[0];
    }
    EXPECT_EQ(offered(), GetParam().offered_after_one_second);
    run(1.0);
    EXPECT_EQ(offered(), GetParam().offered_after_two_seconds);
    const bool restarted = GetParam().offered_after_two_seconds == 0;
    // A restart resets the number to 0 and deletes the claim time when the offer is made, before a
    // claim. Otherwise both stay as the first claim left them.
    EXPECT_EQ(store_keys::DAILY_BONUS_NUMBER_.get(store()), restarted ? 0 : 1);
    EXPECT_EQ(store_keys::DAILY_BONUS_LAST_TIME_.stored(store()), !restarted);
}

// 5 h 07 min is no whole day and 7 minutes, so entry 0 comes up; 5 h 01 min has only 1 minute and
// offers nothing. Two days exactly have 0 minutes and offer nothing either, while 3 days and 30
// minutes restart the table.
INSTANTIATE_TEST_SUITE_P(
    Elapsed, AfterAClaim,
    ::testing::Values(NextRun{"one_day", ticks_per_day, 1, 1},
                      NextRun{"one_day_23_h_59_min", ticks_per_day + 23 * ticks_per_hour + 59 * ticks_per_minute, 1, 1},
                      NextRun{"5_h_07_min", 5 * ticks_per_hour + 7 * ticks_per_minute, std::nullopt, 0},
                      NextRun{"5_h_01_min", 5 * ticks_per_hour + 1 * ticks_per_minute, std::nullopt, std::nullopt},
                      NextRun{"3_days_0_h_30_min", 3 * ticks_per_day + 30 * ticks_per_minute, std::nullopt, 0},
                      NextRun{"3_days_0_h_01_min", 3 * ticks_per_day + 1 * ticks_per_minute, std::nullopt, std::nullopt},
                      NextRun{"2_min", 2 * ticks_per_minute, std::nullopt, 0},
                      NextRun{"1_min_59_s", ticks_per_minute + 59 * ticks_per_second, std::nullopt, std::nullopt},
                      NextRun{"2_days", 2 * ticks_per_day, std::nullopt, std::nullopt},
                      // A claim ahead of the clock (the clock was set back) restarts the table.
                      NextRun{"clock_set_back_1_h_30_min", -(ticks_per_hour + 30 * ticks_per_minute), std::nullopt, 0},
                      NextRun{"clock_set_back_1_min", -ticks_per_minute, std::nullopt, 0},
                      NextRun{"clock_set_back_1_day", -ticks_per_day, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Whole days are counted on the wall clock: the short spring day still counts as a day,
// and the long autumn day does not make two.
struct AcrossChange {
    const char* name;
    // Both times are Berlin wall-clock times; the real time between them differs from their
    // difference by the hour of the change.
    platform::LocalDateTime claimed;
    platform::LocalDateTime returned;
    std::optional<int> offered_after_two_seconds;
};

class AcrossDaylightSaving : public Calendar, public ::testing::WithParamInterface<AcrossChange> {};

TEST_P(AcrossDaylightSaving, TheStoredClaimReadsBackAsItsLocalTime) {
    claim_first_entry_at(GetParam().claimed);
    clock->set_local(GetParam().returned);
    start_run();
    const auto instant = platform::StoredLocalTime::from_text(store_keys::DAILY_BONUS_LAST_TIME_.get(store()));
    ASSERT_TRUE(instant) << instant.error();
    // The store holds an instant, so reading it back must apply the offset valid on the day of the
    // claim and not that of the return.
    EXPECT_EQ(platform::date_time_from_ticks(clock->to_local(*instant)), GetParam().claimed);
    run(2.0);
    EXPECT_EQ(offered(), GetParam().offered_after_two_seconds);
}

// In spring 23 real hours are 24 on the wall, one day, so entry 1 follows. The 48.5 real hours in
// autumn are 47.5 on the wall, still one day. The 24.5 real hours are 23.5 on the wall, no whole
// day with 30 minutes, so the table restarts at entry 0.
INSTANTIATE_TEST_SUITE_P(Berlin2024, AcrossDaylightSaving,
                         ::testing::Values(AcrossChange{"spring_23_real_hours", {2024, 3, 30, 12, 30, 0}, {2024, 3, 31, 12, 30, 0}, 1},
                                           AcrossChange{"autumn_48_h_30_real", {2024, 10, 26, 12, 30, 0}, {2024, 10, 28, 12, 0, 0}, 1},
                                           AcrossChange{"autumn_24_h_30_real", {2024, 10, 26, 12, 0, 0}, {2024, 10, 27, 11, 30, 0}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Calendar, TheLastEntryDropsTheClaimTimeSoTheTableRunsPastItsEnd) {
    clock->set_local({2024, 11, 23, 14, 5, 9});
    seed([&](engine::KeyValueStore& s) {
        store_keys::DAILY_BONUS_NUMBER_.set(s, 6);
        store_keys::DAILY_BONUS_LAST_TIME_.set(s, platform::StoredLocalTime::to_text(clock->utc_now() - ticks_per_day));
    });
    start_run();
    run(1.0);
    ASSERT_EQ(offered(), 6);
    claim(6);
    EXPECT_EQ(store_keys::CashPref.get(store()), 1000);
    EXPECT_FALSE(store_keys::DAILY_BONUS_LAST_TIME_.stored(store()));
    // The number stays at 6 after the last entry; only the claim time goes.
    EXPECT_EQ(store_keys::DAILY_BONUS_NUMBER_.get(store()), 6);
    end_run(true);

    clock->advance(ticks_per_day);
    start_run();
    run(1.0);
    // Without a claim time the calendar offers entry 0 but leaves the stored number alone, so this
    // claim raises it from 6 to 7.
    ASSERT_EQ(offered(), 0);
    claim(0);
    EXPECT_EQ(store_keys::DAILY_BONUS_NUMBER_.get(store()), entry_count);
    end_run(true);

    clock->advance(ticks_per_day);
    start_run();
    run(2.0);
    // Number 7 is one past the last entry, so although exactly one day has passed there is nothing
    // to offer and the panel has to stay hidden.
    EXPECT_EQ(offered(), std::nullopt) << "a calendar with no entry to claim would hold the menu behind it";
    EXPECT_EQ(calendar().currentBonus, entry_count);
}

TEST_F(Calendar, OnlyARunThatEndsWithTheQuitNotificationLetsTheCalendarComeBack) {
    clock->set_local({2024, 11, 23, 14, 5, 9});
    start_run();
    run(1.0);
    claim(0);
    // Without the quit step the flag keeps the 0 that the claim wrote.
    end_run(false);

    clock->advance(ticks_per_day);
    start_run();
    EXPECT_EQ(store_keys::DONT_SHOW_AGAIN_.get(store()), 0);
    run(3.0);
    EXPECT_EQ(offered(), std::nullopt);
    // This quit sets the flag to 1 although the run showed no calendar.
    end_run(true);

    // The claim is now 25 hours old, still one whole day, so entry 1 is due.
    clock->advance(ticks_per_hour);
    start_run();
    EXPECT_EQ(store_keys::DONT_SHOW_AGAIN_.get(store()), 1);
    run(1.0);
    EXPECT_EQ(offered(), 1);
}

TEST_F(Calendar, TheTimeKeeperOutlivesSceneLoadsAndTheNextMenusKeeperTakesOver) {
    clock->set_local({2024, 11, 23, 14, 5, 9});
    seed([&](engine::KeyValueStore& s) {
        store_keys::DAILY_BONUS_LAST_TIME_.set(s, platform::StoredLocalTime::to_text(clock->utc_now() - 3 * ticks_per_hour));
    });
    start_run();
    TimeManagement* first = TimeManagement::instance(*app);
    ASSERT_NE(first, nullptr);
    // The difference is already there before the first frame: the keeper works it out while the
    // panel is built.
    EXPECT_EQ(first->bonusTimeDifference, 3 * ticks_per_hour);
    app->world().unload_scene_objects();
    EXPECT_EQ(TimeManagement::instance(*app), first);
    EXPECT_EQ(app->world().find("daily_bonus_panel"), nullptr);
    ASSERT_NE(app->world().find("TimeManagement"), nullptr);

    clock->advance(2 * ticks_per_hour);
    app->scenes().instantiate("daily_bonus_panel");
    // The frame lets the older keeper go after the new panel has brought its own.
    app->frame(0.125);
    TimeManagement* next = TimeManagement::instance(*app);
    ASSERT_NE(next, nullptr);
    // From here on first serves as an address to compare and must not be followed, since its
    // object has been replaced.
    EXPECT_NE(next, first);
    // Worked out afresh from the store: the claim was 3 hours old and the clock has moved on by 2.
    EXPECT_EQ(next->bonusTimeDifference, 5 * ticks_per_hour);
    int keepers = 0;
    // Counts keepers among the root objects, where one that outlives its scene sits; two would
    // mean the older had not given way.
    for (engine::Object* root : app->world().roots())
        keepers += root->get<TimeManagement>() != nullptr;
    EXPECT_EQ(keepers, 1);
}

TEST_F(Calendar, AnUnreadableClaimTimeIsDroppedWithAWarningAndTheTableStartsAgain) {
    seed([](engine::KeyValueStore& s) {
        store_keys::DAILY_BONUS_LAST_TIME_.set(s, "yesterday");
        store_keys::DAILY_BONUS_NUMBER_.set(s, 4);
    });
    warnings.clear();
    start_run();
    // The warning comes from start_run() itself, as no frame has run yet.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"yesterday\" cannot be read"), std::string::npos) << warnings[0];
    run(1.0);
    EXPECT_EQ(offered(), 0);
    EXPECT_EQ(store_keys::DAILY_BONUS_NUMBER_.get(store()), 0) << "the table starts again, not only the offer";
    claim(0);
    // Had the number stayed at 4, this claim would have stored 5.
    EXPECT_EQ(store_keys::DAILY_BONUS_NUMBER_.get(store()), 1);
}

} // namespace

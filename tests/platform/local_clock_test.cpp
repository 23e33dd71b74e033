// Calendar arithmetic, the scripted clock's zone rules, the desktop clock under a POSIX TZ
// rule, and the application's current clock.
#include "platform/local_clock.hpp"

#include "platform/date_time_ticks.hpp"
#include "support/berlin_zone.hpp"
#include "support/probe.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using platform::LocalDateTime;

// Checks that calendar fields, tick counts and UTC offsets convert into each other consistently,
// on a clock moved by hand and on the machine's own. The scripted clock is set by local time but
// keeps a UTC instant, and its local reading is worked out again through the zone rules after each
// advance. The desktop clock takes its rules from the process environment, so that fixture changes
// TZ and restores it. The last test follows the lookup of the current clock through two
// applications in turn.
struct CalendarCase {
    LocalDateTime date_time;
    std::int64_t ticks;
};

class Calendar : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(Calendar, TicksAndDateTimeAgree) {
    EXPECT_EQ(platform::ticks_from_date_time(GetParam().date_time), GetParam().ticks);
    EXPECT_EQ(platform::date_time_from_ticks(GetParam().ticks), GetParam().date_time);
}

// The seventh field counts ticks inside the second. At 10,000,000 ticks a second, 9'999'999 is the
// last one, so the leap day case ends one tick before 1 March and the final case is the highest
// tick value.
INSTANTIATE_TEST_SUITE_P(Dates, Calendar,
                         ::testing::Values(CalendarCase{{1, 1, 1, 0, 0, 0}, 0},
                                           CalendarCase{{1970, 1, 1, 0, 0, 0}, platform::unix_epoch_ticks},
                                           CalendarCase{{2024, 11, 23, 14, 5, 9}, 638679675090000000},
                                           CalendarCase{{2024, 2, 29, 23, 59, 59, 9'999'999}, 638448479999999999},
                                           CalendarCase{{9999, 12, 31, 23, 59, 59, 9'999'999}, platform::max_ticks}));

TEST(Calendar, RefusesADayThatDoesNotExist) {
    EXPECT_THROW(platform::ticks_from_date_time({2023, 2, 29, 0, 0, 0}), std::invalid_argument);
    EXPECT_THROW(platform::ticks_from_date_time({2024, 13, 1, 0, 0, 0}), std::invalid_argument);
}

TEST(ScriptedClock, FollowsItsZoneAcrossBothChanges) {
    platform::ScriptedClock clock(test::berlin_2024());
    clock.set_local({2024, 3, 31, 1, 59, 0});
    EXPECT_EQ(clock.utc_offset_at(clock.utc_now()), platform::ticks_per_hour);
    // 1:59 at one hour ahead is 00:59 UTC. A minute later it is 01:00 UTC, where the offset
    // becomes two hours, so the local time jumps to 3:00.
    clock.advance(platform::ticks_per_minute);
    EXPECT_EQ(clock.local_date_time_now(), (LocalDateTime{2024, 3, 31, 3, 0, 0}));
    clock.set_local({2024, 10, 27, 2, 59, 0});
    // set_local chose the first 2:59, which is 00:59 UTC at two hours ahead; at 01:00 UTC the
    // offset drops to one hour and the local time reads 2:00 again.
    clock.advance(platform::ticks_per_minute);
    EXPECT_EQ(clock.local_date_time_now(), (LocalDateTime{2024, 10, 27, 2, 0, 0})) << "the hour from 2 to 3 comes twice";
}

TEST(ScriptedClock, ATwiceOccurringTimeIsTheEarlierAndASkippedOneIsRefused) {
    platform::ScriptedClock clock(test::berlin_2024());
    clock.set_local({2024, 10, 27, 2, 30, 0});
    // Two hours ahead gives 00:30 UTC; the later 2:30 would have been 01:30 UTC.
    EXPECT_EQ(clock.utc_now(), platform::ticks_from_date_time({2024, 10, 27, 0, 30, 0}));
    EXPECT_THROW(clock.set_local({2024, 3, 31, 2, 30, 0}), std::invalid_argument);
}

TEST(ZoneRules, ChangesOutOfOrderAreRefused) {
    platform::ZoneRules zone;
    zone.from(100, platform::ticks_per_hour);
    // An equal instant already counts as out of order: changes must be strictly increasing.
    EXPECT_THROW(zone.from(100, 0), std::invalid_argument);
}

// TZ is the process's; the test puts back what it found.
class DesktopClockInZone : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because the setenv below may invalidate the pointer
        // that getenv returned.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        // In POSIX notation the number counts hours west, so EST5 is five hours behind UTC.
        // Daylight time runs from the second Sunday in March to the first Sunday in November. The
        // C library takes the new rule in with tzset.
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
    }
    void TearDown() override {
        // An unset TZ and an empty one mean different things, so the optional keeps them apart and
        // an unset variable is removed again, not set to an empty text.
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> saved_;
};

TEST_F(DesktopClockInZone, TakesTheMachinesZoneRules) {
    const platform::DesktopClock clock;
    EXPECT_EQ(clock.utc_offset_at(platform::ticks_from_date_time({2024, 1, 15, 12, 0, 0})), -5 * platform::ticks_per_hour);
    EXPECT_EQ(clock.utc_offset_at(platform::ticks_from_date_time({2024, 7, 1, 12, 0, 0})), -4 * platform::ticks_per_hour);
}

TEST(DesktopClock, ReadsTheRealTime) {
    const platform::DesktopClock clock;
    const auto system_now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The epoch is subtracted first so that both sides count seconds from 1970; the five seconds
    // allowed below cover rounding and a slow machine.
    const std::int64_t clock_seconds = (clock.utc_now() - platform::unix_epoch_ticks) / platform::ticks_per_second;
    EXPECT_LE(std::abs(clock_seconds - system_now), 5);
}

TEST(CurrentClock, IsTheDesktopClockUntilARunReplacesItForItself) {
    auto scripted = std::make_shared<platform::ScriptedClock>();
    {
        // The inner scope ends this application before the next one starts, so the two never exist
        // together.
        engine::Application app(test::test_config());
        EXPECT_NE(dynamic_cast<platform::DesktopClock*>(&platform::local_clock()), nullptr);
        platform::use_local_clock(app, scripted);
        EXPECT_EQ(&platform::local_clock(app), scripted.get());
    }
    engine::Application next(test::test_config());
    // The scripted clock is still alive here, held by the outer pointer, so the return to the
    // desktop clock comes from the new application and not from the old clock's destruction.
    EXPECT_NE(dynamic_cast<platform::DesktopClock*>(&platform::local_clock(next)), nullptr);
}

} // namespace

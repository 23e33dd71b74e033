// The saved form of a local date-time: known values both ways, and texts that are refused.
#include "platform/date_time_ticks.hpp"
#include "platform/local_clock.hpp"
#include "support/berlin_zone.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using platform::StoredLocalTime;

// These tests pin down the text in which an instant is saved: a signed 64-bit decimal number whose
// top bit marks a local time and whose lower bits hold the UTC ticks. Known values are checked in
// both directions, since saves already written must stay readable. Texts without exactly that
// marker, or outside the calendar, must come back as an error and not as a wrong time. The last
// group sends a time through a scripted Berlin clock: local to UTC, to text, back to UTC and to
// local again.
struct KnownInstant {
    std::int64_t utc_ticks;
    const char* text;
};

class KnownStoredTime : public ::testing::TestWithParam<KnownInstant> {};

// The marker is worth -9223372036854775808, so the text is that number plus the ticks:
// 638679675090000000 gives -8584692361764775808, and 0 gives the marker alone.
TEST_P(KnownStoredTime, WritesTheMarkedValueAndReadsItBack) {
    EXPECT_EQ(StoredLocalTime::to_text(GetParam().utc_ticks), GetParam().text);
    const auto read = StoredLocalTime::from_text(GetParam().text);
    // A failed read has no value, so the test must stop before `*read`.
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, GetParam().utc_ticks);
}

INSTANTIATE_TEST_SUITE_P(Instants, KnownStoredTime,
                         ::testing::Values(KnownInstant{0, "-9223372036854775808"},
                                           // 2024-11-23 14:05:09 UTC
                                           KnownInstant{638679675090000000, "-8584692361764775808"},
                                           KnownInstant{platform::max_ticks, "-6067993060854775809"}));

class RefusedStoredTime : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedStoredTime, SaysWhyInsteadOfGuessing) {
    const auto read = StoredLocalTime::from_text(GetParam());
    ASSERT_FALSE(read) << GetParam();
    EXPECT_FALSE(read.error().empty());
}

// The texts with a space before or after the number show that the whole text has to be the number.
// The last two lie just below the signed 64-bit range and far above it, so overflow has to be
// refused and not wrapped.
INSTANTIATE_TEST_SUITE_P(Texts, RefusedStoredTime,
                         ::testing::Values("", "yesterday", " -8584692361764775808", "-8584692361764775808 ", "+5",
                                           "638679675090000000",   // no local marker: a plain tick count
                                           "-1",                   // bits 62 and 63 both set
                                           "-4611686018427387904", // the marker of a UTC value as well
                                           "-6067993060854775808", // one tick after the year 9999
                                           "-9223372036854775809", "18446744073709551615"));

// Valid ticks run from 0 to `max_ticks`, both included; the known values above write each end, and
// here one step beyond each end throws.
TEST(StoredLocalTime, RefusesToWriteAnInstantOutsideTheCalendar) {
    EXPECT_THROW(StoredLocalTime::encode(-1), std::out_of_range);
    EXPECT_THROW(StoredLocalTime::encode(platform::max_ticks + 1), std::out_of_range);
}

// A claim written on one side of a daylight-saving change and read on the other gives
// back the wall-clock time of the claim.
struct ClaimAcrossChange {
    platform::LocalDateTime claimed;
    platform::LocalDateTime read;
    // In ticks, measured between the two local times as a wall clock shows them, not as time
    // really elapsed.
    std::int64_t wall_clock_difference;
};

class AcrossDaylightSaving : public ::testing::TestWithParam<ClaimAcrossChange> {};

TEST_P(AcrossDaylightSaving, RoundTripsToTheSameLocalTime) {
    platform::ScriptedClock clock(test::berlin_2024());
    // `set_local` moves the clock to a local time, which `utc_now` then gives as UTC. Only the UTC
    // instant is saved, so the zone's rules are applied again when it is read.
    clock.set_local(GetParam().claimed);
    const std::string saved = StoredLocalTime::to_text(clock.utc_now());
    clock.set_local(GetParam().read);
    const auto instant = StoredLocalTime::from_text(saved);
    ASSERT_TRUE(instant) << instant.error();
    EXPECT_EQ(platform::date_time_from_ticks(clock.to_local(*instant)), GetParam().claimed);
    EXPECT_EQ(clock.local_now() - clock.to_local(*instant), GetParam().wall_clock_difference);
}

// Berlin skips from 2:00 to 3:00 on 31 March and repeats 2:00 to 3:00 on 27 October. Noon to noon
// across either change is therefore 23 or 25 real hours, yet a full day on the wall clock. In the
// last case one real second passes, from 1:59:59 to 3:00:00, but the wall clock moves 3601 s, or
// 36,010,000,000 ticks.
INSTANTIATE_TEST_SUITE_P(Berlin2024, AcrossDaylightSaving,
                         ::testing::Values(ClaimAcrossChange{{2024, 3, 30, 12, 30, 0}, {2024, 3, 31, 12, 30, 0}, platform::ticks_per_day},
                                           ClaimAcrossChange{{2024, 10, 26, 12, 30, 0}, {2024, 10, 27, 12, 30, 0}, platform::ticks_per_day},
                                           ClaimAcrossChange{{2024, 10, 27, 2, 30, 0}, {2024, 10, 27, 3, 30, 0}, platform::ticks_per_hour},
                                           ClaimAcrossChange{
                                               {2024, 3, 31, 1, 59, 59}, {2024, 3, 31, 3, 0, 0}, 3600 * 10'000'000LL + 10'000'000LL}));

} // namespace

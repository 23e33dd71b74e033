// A time zone with both of its 2024 daylight-saving changes, as Berlin has them: +1 h,
// +2 h from 2024-03-31 01:00 UTC, +1 h again from 2024-10-27 01:00 UTC.
#pragma once

#include "platform/date_time_ticks.hpp"
#include "platform/local_clock.hpp"

namespace test {

inline platform::ZoneRules berlin_2024() {
    platform::ZoneRules zone(platform::ticks_per_hour);
    zone.from(platform::ticks_from_date_time({2024, 3, 31, 1, 0, 0}), 2 * platform::ticks_per_hour);
    zone.from(platform::ticks_from_date_time({2024, 10, 27, 1, 0, 0}), platform::ticks_per_hour);
    return zone;
}

} // namespace test

// Date-times as 100-ns ticks since 0001-01-01 00:00 UTC, and the one converter between
// such an instant and its saved form: the decimal text of a signed 64-bit value whose
// bits 0-61 hold the ticks and whose bit 63 marks a local time.
#pragma once

#include "platform/outcome.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::int64_t ticks_per_second = 10'000'000;
inline constexpr std::int64_t ticks_per_minute = 60 * ticks_per_second;
inline constexpr std::int64_t ticks_per_hour = 60 * ticks_per_minute;
inline constexpr std::int64_t ticks_per_day = 24 * ticks_per_hour;
// 1970-01-01 00:00 UTC.
inline constexpr std::int64_t unix_epoch_ticks = 621'355'968'000'000'000;
// 9999-12-31 23:59:59.9999999, the last instant the saved form may carry.
inline constexpr std::int64_t max_ticks = 3'155'378'975'999'999'999;

class StoredLocalTime {
public:
    // The 64-bit value of an instant; throws std::out_of_range for an instant before
    // 0001-01-01 or after 9999-12-31.
    static std::int64_t encode(std::int64_t utc_ticks);
    // The instant of a 64-bit value, or why the value is not a saved local time.
    static Outcome<std::int64_t> decode(std::int64_t value);

    static std::string to_text(std::int64_t utc_ticks);
    static Outcome<std::int64_t> from_text(std::string_view text);
};

} // namespace platform

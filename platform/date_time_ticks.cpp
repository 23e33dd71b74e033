// The saved form of a local date-time, both ways.
#include "platform/date_time_ticks.hpp"

#include <charconv>
#include <stdexcept>

namespace platform {

namespace {

// Packs a tick count and a two-bit marker into one 64-bit value and unpacks it again. Encoding
// throws on a bad instant, while decoding returns a failure, as its input is saved text.
constexpr std::uint64_t local_marker = std::uint64_t{1} << 63;
constexpr std::uint64_t utc_marker = std::uint64_t{1} << 62;
// Bits 0 to 61. max_ticks is about 3.16e18 and bit 62 is worth about 4.61e18, so valid ticks never
// reach the markers.
constexpr std::uint64_t ticks_mask = utc_marker - 1;

} // namespace

std::int64_t StoredLocalTime::encode(std::int64_t utc_ticks) {
    if (utc_ticks < 0 || utc_ticks > max_ticks)
        throw std::out_of_range("the date-time " + std::to_string(utc_ticks) + " ticks lies outside the years 1 to 9999");
    // Bit 63 is the sign, so every saved value is negative: 0 ticks becomes -9223372036854775808.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(utc_ticks) | local_marker);
}

Outcome<std::int64_t> StoredLocalTime::decode(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    if ((bits & local_marker) == 0 || (bits & utc_marker) != 0)
        return Outcome<std::int64_t>::failure("the value " + std::to_string(value) + " is not marked as a local time");
    const auto ticks = static_cast<std::int64_t>(bits & ticks_mask);
    if (ticks > max_ticks) return Outcome<std::int64_t>::failure("the value " + std::to_string(value) + " lies after the year 9999");
    return Outcome<std::int64_t>::success(ticks);
}

std::string StoredLocalTime::to_text(std::int64_t utc_ticks) { return std::to_string(encode(utc_ticks)); }

Outcome<std::int64_t> StoredLocalTime::from_text(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" is caught by stop != end.
    if (text.empty() || error != std::errc{} || stop != end)
        return Outcome<std::int64_t>::failure(std::string("\"").append(text).append("\" is not a 64-bit whole number"));
    return decode(value);
}

} // namespace platform

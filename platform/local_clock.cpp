// The desktop and scripted local clocks, and the application's current one.
#include "platform/local_clock.hpp"

#include "engine/application.hpp"
#include "platform/date_time_ticks.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Converts between calendar times and ticks of 100 nanoseconds, and supplies the clocks built on
// them. Both conversions go through whole days since the Unix epoch plus the ticks within the day.
// DesktopClock asks the system for time and offset, while ScriptedClock finds its UTC time from a
// local one with the offset changes in ZoneRules. local_clock returns the clock held in
// CurrentClock, which use_local_clock replaces.
std::int64_t floor_div(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    // C++ division rounds towards zero, so a negative value with a remainder moves down by one: -7
    // / 5 is -1, and the result is -2. This holds for positive divisors.
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Starts with a DesktopClock so that local_clock can dereference it before use_local_clock was
// ever called; null is refused there for the same reason.
struct CurrentClock {
    std::shared_ptr<LocalClock> clock = std::make_shared<DesktopClock>();
};

std::string two_digits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

} // namespace

std::int64_t ticks_from_date_time(const LocalDateTime& t) {
    using namespace std::chrono;
    const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)}, day{static_cast<unsigned>(t.day)}};
    // ok() knows month lengths and leap years: 29 February passes in 2024 and throws in 2023. The
    // time of day is not checked here.
    if (!date.ok())
        throw std::invalid_argument("there is no date " + std::to_string(t.year) + "-" + two_digits(t.month) + "-" + two_digits(t.day));
    const std::int64_t days_since_unix = sys_days(date).time_since_epoch().count();
    return unix_epoch_ticks + days_since_unix * ticks_per_day + t.hour * ticks_per_hour + t.minute * ticks_per_minute +
           t.second * ticks_per_second + t.fraction;
}

LocalDateTime date_time_from_ticks(std::int64_t ticks) {
    using namespace std::chrono;
    // Rounding down keeps in_day from 0 to ticks_per_day - 1 before 1970 too: one tick before the
    // epoch is day -1 with in_day at its maximum.
    const std::int64_t days_since_unix = floor_div(ticks - unix_epoch_ticks, ticks_per_day);
    const std::int64_t in_day = ticks - unix_epoch_ticks - days_since_unix * ticks_per_day;
    const year_month_day date{sys_days{days{days_since_unix}}};
    LocalDateTime t;
    t.year = static_cast<int>(date.year());
    t.month = static_cast<int>(static_cast<unsigned>(date.month()));
    t.day = static_cast<int>(static_cast<unsigned>(date.day()));
    t.hour = static_cast<int>(in_day / ticks_per_hour);
    t.minute = static_cast<int>(in_day % ticks_per_hour / ticks_per_minute);
    t.second = static_cast<int>(in_day % ticks_per_minute / ticks_per_second);
    t.fraction = in_day % ticks_per_second;
    return t;
}

std::int64_t DesktopClock::utc_now() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return unix_epoch_ticks + static_cast<std::int64_t>(now.tv_sec) * ticks_per_second + now.tv_nsec / 100;
}

std::int64_t DesktopClock::utc_offset_at(std::int64_t utc_ticks) const {
    const auto seconds = static_cast<std::time_t>(floor_div(utc_ticks - unix_epoch_ticks, ticks_per_second));
    std::tm local{};
    // localtime_r returns null when the year cannot be represented; local time then equals UTC.
    if (!localtime_r(&seconds, &local)) return 0;
    // tm_gmtoff is in seconds east of UTC and includes daylight saving at that moment, so one hour
    // ahead is 3600.
    return static_cast<std::int64_t>(local.tm_gmtoff) * ticks_per_second;
}

ZoneRules& ZoneRules::from(std::int64_t utc_ticks, std::int64_t offset_ticks) {
    // offset_at stops at the first later change, so it depends on this strict order.
    if (!changes_.empty() && utc_ticks <= changes_.back().utc_ticks)
        throw std::invalid_argument("time zone changes must be given in order, each after the one before");
    changes_.push_back({utc_ticks, offset_ticks});
    return *this;
}

std::int64_t ZoneRules::offset_at(std::int64_t utc_ticks) const {
    std::int64_t offset = first_offset_;
    for (const Change& change : changes_) {
        // A change already applies at its own tick; before the first one, first_offset_ holds.
        if (utc_ticks < change.utc_ticks) break;
        offset = change.offset_ticks;
    }
    return offset;
}

std::vector<std::int64_t> ZoneRules::offsets() const {
    std::vector<std::int64_t> all{first_offset_};
    for (const Change& change : changes_)
        all.push_back(change.offset_ticks);
    return all;
}

void ScriptedClock::set_local(const LocalDateTime& local) {
    const std::int64_t wall = ticks_from_date_time(local);
    std::vector<std::int64_t> matches;
    // Each offset suggests one UTC time, which counts only if the zone really has that offset
    // then. If +1 h becomes +2 h at 01:00 UTC, local 02:30 suggests 01:30 and 00:30 UTC; neither
    // fits, so that time is skipped.
    for (const std::int64_t offset : zone_.offsets())
        if (zone_.offset_at(wall - offset) == offset) matches.push_back(wall - offset);
    if (matches.empty())
        throw std::invalid_argument("the local time " + std::to_string(local.year) + "-" + two_digits(local.month) + "-" +
                                    two_digits(local.day) + " " + two_digits(local.hour) + ":" + two_digits(local.minute) +
                                    " is skipped by this time zone");
    // When clocks go back a local time occurs twice, and the earlier moment is taken. The same
    // offset listed twice only repeats a match.
    utc_now_ = *std::min_element(matches.begin(), matches.end());
}

LocalClock& local_clock() { return local_clock(engine::Application::current()); }

// The reference does not own the clock: a later use_local_clock may destroy it, so callers should
// fetch it anew.
LocalClock& local_clock(engine::Application& app) { return *app.class_wide<CurrentClock>().clock; }

void use_local_clock(engine::Application& app, std::shared_ptr<LocalClock> clock) {
    if (!clock) throw std::invalid_argument("use_local_clock needs a clock");
    app.class_wide<CurrentClock>().clock = std::move(clock);
}

} // namespace platform

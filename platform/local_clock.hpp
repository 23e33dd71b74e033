// The device's local clock: the desktop's own (the machine's time zone), and a scripted
// one for tests with a time zone given as a table of offsets. The running application
// holds one current clock, the desktop clock unless something put another in.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
class Application;
}

namespace platform {

// A wall-clock date and time; `fraction` is the 100-ns ticks within the second.
struct LocalDateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int64_t fraction = 0;
    auto operator<=>(const LocalDateTime&) const = default;
};

// Ticks since 0001-01-01 00:00 of the same calendar, and back (no zone involved).
std::int64_t ticks_from_date_time(const LocalDateTime& date_time);
LocalDateTime date_time_from_ticks(std::int64_t ticks);

class LocalClock {
public:
    virtual ~LocalClock() = default;
    // The instant now, in ticks since 0001-01-01 00:00 UTC.
    virtual std::int64_t utc_now() const = 0;
    // How far local wall-clock time runs ahead of UTC at that instant, in ticks.
    virtual std::int64_t utc_offset_at(std::int64_t utc_ticks) const = 0;

    // Local wall-clock ticks of an instant, and of now.
    std::int64_t to_local(std::int64_t utc_ticks) const { return utc_ticks + utc_offset_at(utc_ticks); }
    std::int64_t local_now() const { return to_local(utc_now()); }
    LocalDateTime local_date_time_now() const { return date_time_from_ticks(local_now()); }
};

// The machine's real time and its time zone, as the C library sees it (TZ or /etc/localtime).
class DesktopClock final : public LocalClock {
public:
    std::int64_t utc_now() const override;
    std::int64_t utc_offset_at(std::int64_t utc_ticks) const override;
};

// A time zone as a standard offset and the instants (UTC) from which another offset holds,
// so a daylight-saving change falls exactly where a test wants it.
class ZoneRules {
public:
    explicit ZoneRules(std::int64_t offset_ticks = 0) : first_offset_(offset_ticks) {}
    // From `utc_ticks` on, local time runs `offset_ticks` ahead of UTC; changes are given in order.
    ZoneRules& from(std::int64_t utc_ticks, std::int64_t offset_ticks);
    std::int64_t offset_at(std::int64_t utc_ticks) const;
    // Every offset the zone ever uses.
    std::vector<std::int64_t> offsets() const;

private:
    struct Change {
        std::int64_t utc_ticks;
        std::int64_t offset_ticks;
    };
    std::int64_t first_offset_;
    std::vector<Change> changes_;
};

// Stands still until it is set or advanced.
class ScriptedClock final : public LocalClock {
public:
    explicit ScriptedClock(ZoneRules zone = ZoneRules{}) : zone_(std::move(zone)) {}

    std::int64_t utc_now() const override { return utc_now_; }
    std::int64_t utc_offset_at(std::int64_t utc_ticks) const override { return zone_.offset_at(utc_ticks); }

    void set_utc(std::int64_t utc_ticks) { utc_now_ = utc_ticks; }
    // The earlier instant when the wall-clock time occurs twice (clocks turned back);
    // throws std::invalid_argument when it never occurs (clocks turned forward over it).
    void set_local(const LocalDateTime& local);
    void advance(std::int64_t ticks) { utc_now_ += ticks; }

private:
    ZoneRules zone_;
    std::int64_t utc_now_ = 0;
};

// The running application's clock.
LocalClock& local_clock();
LocalClock& local_clock(engine::Application& app);
// Replaces it for the rest of the run (tests, tools that replay a day).
void use_local_clock(engine::Application& app, std::shared_ptr<LocalClock> clock);

} // namespace platform

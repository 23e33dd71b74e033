// Timed calls: run a component's named operation after a delay of game time.
#pragma once

#include "engine/argument.hpp"

#include <cstdint>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class Log;
class Time;

class Timers {
public:
    Timers(const Time& time, Log& log);

    // The operation must exist on the component's class; an unknown name throws at once,
    // so a typo shows up where it was made rather than as a call that never happens.
    void invoke(Component& target, std::string_view operation, double delay, Argument argument = {});
    void cancel(const Component& target, std::string_view operation);
    void cancel_all(const Component& target);
    bool is_pending(const Component& target, std::string_view operation) const;
    std::size_t pending_count() const { return pending_; }

    // The frame phase: every call due by now that was scheduled before this phase began.
    // A call whose object is switched off when it comes due is dropped.
    void run_due();

private:
    struct Call {
        Component* target = nullptr;
        std::string operation;
        Argument argument;
        std::uint32_t generation = 0;
        std::uint64_t order = 0;
        bool live = false;
    };
    struct Due {
        double time;
        std::uint64_t order;
        std::uint32_t slot;
        std::uint32_t generation;
        bool operator>(const Due& other) const { return time != other.time ? time > other.time : order > other.order; }
    };
    void release(std::uint32_t slot);

    const Time& time_;
    Log& log_;
    std::vector<Call> calls_;
    std::vector<std::uint32_t> free_;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> queue_;
    std::unordered_map<const Component*, std::vector<std::uint32_t>> by_target_;
    std::uint64_t order_ = 0;
    std::size_t pending_ = 0;
};

} // namespace engine

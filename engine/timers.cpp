// Timed calls by operation name.
#include "engine/timers.hpp"

#include "engine/component_class.hpp"
#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"

#include <algorithm>

namespace engine {

namespace {
// Runs named operations on components after a delay in game time. invoke() puts a call in a
// reusable slot and queues its due time, and run_due() takes due entries from the queue and runs
// them. Cancelling frees the slot but leaves the queue entry, which the slot's generation number
// later exposes as stale. The tolerance absorbs rounding in the summed clock: ten steps of 0.1 add
// up to slightly less than 1.
constexpr double due_tolerance = 1e-9;
}

Timers::Timers(const Time& time, Log& log) : time_(time), log_(log) {}

void Timers::invoke(Component& target, std::string_view operation, double delay, Argument argument) {
    if (!target.component_class().find_operation(operation))
        throw OperationError("component " + target.component_class().name + " has no operation " + std::string(operation));
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(calls_.size());
        calls_.emplace_back();
    }
    Call& call = calls_[slot];
    call.target = &target;
    call.operation = std::string(operation);
    call.argument = std::move(argument);
    call.order = order_++;
    call.live = true;
    // A negative delay counts as zero.
    queue_.push({time_.time() + std::max(0.0, delay), call.order, slot, call.generation});
    by_target_[&target].push_back(slot);
    ++pending_;
}

void Timers::release(std::uint32_t slot) {
    Call& call = calls_[slot];
    if (!call.live) return;
    if (auto it = by_target_.find(call.target); it != by_target_.end()) {
        std::erase(it->second, slot);
        if (it->second.empty()) by_target_.erase(it);
    }
    call.live = false;
    call.target = nullptr;
    call.argument = {};
    // If a slot queued at generation 5 is cancelled and reused, it now holds 6, so the old entry
    // no longer matches.
    ++call.generation;
    free_.push_back(slot);
    --pending_;
}

void Timers::cancel(const Component& target, std::string_view operation) {
    auto it = by_target_.find(&target);
    if (it == by_target_.end()) return;
    // Copied because release() erases from this very list and drops it once empty.
    const std::vector<std::uint32_t> slots = it->second;
    for (std::uint32_t slot : slots)
        if (calls_[slot].operation == operation) release(slot);
}

void Timers::cancel_all(const Component& target) {
    auto it = by_target_.find(&target);
    if (it == by_target_.end()) return;
    const std::vector<std::uint32_t> slots = it->second;
    for (std::uint32_t slot : slots)
        release(slot);
}

bool Timers::is_pending(const Component& target, std::string_view operation) const {
    auto it = by_target_.find(&target);
    if (it == by_target_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](std::uint32_t slot) { return calls_[slot].operation == operation; });
}

void Timers::run_due() {
    const double now = time_.time() + due_tolerance;
    // Calls made by the operations run below get this number or a higher one and wait for the next
    // run_due(), so an operation that reschedules itself with no delay cannot loop forever.
    const std::uint64_t scheduled_before = order_;
    while (!queue_.empty() && queue_.top().time <= now && queue_.top().order < scheduled_before) {
        const Due due = queue_.top();
        queue_.pop();
        Call& call = calls_[due.slot];
        if (!call.live || call.generation != due.generation) continue;
        Component* target = call.target;
        // Copied out because release() clears the slot and the operation may schedule calls that
        // reuse it.
        const std::string operation = call.operation;
        const Argument argument = call.argument;
        release(due.slot);
        // The call is already released, so one that falls due on an inactive object is dropped,
        // not postponed.
        if (!target->object().active_in_hierarchy()) continue;
        target->object().world().call_operation(*target, operation, argument);
    }
}

} // namespace engine

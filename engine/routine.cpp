// The routine scheduler.
#include "engine/routine.hpp"

#include "engine/log.hpp"
#include "engine/time.hpp"

#include <algorithm>

namespace engine {

namespace {
// Game time is summed from frame times; this keeps t + 0.1 from missing its frame by rounding.
constexpr double due_tolerance = 1e-9;
} // namespace

// Keeps each started routine in a slot of entries_ and resumes it when its wait is over. A
// suspending routine calls one of the wait methods, which queues a ticket of slot index and
// generation; run_due and run_end_of_frame take tickets from the queues and resume those still
// live. Routines that await another one are queued in ready_ when it ends. Time and log are held
// by reference and must outlive the scheduler.
Scheduler::Scheduler(const Time& time, Log& log) : time_(time), log_(log) {}

Scheduler::~Scheduler() { stop_all(); }

std::uint64_t Scheduler::frame() const { return time_.frame_count(); }

std::uint32_t Scheduler::add_entry(std::coroutine_handle<> handle, RoutinePromiseBase& promise, std::shared_ptr<RoutineStateBase> state,
                                   const Object* owner) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[index];
    e.handle = handle;
    e.promise = &promise;
    e.state = std::move(state);
    e.owner = owner;
    e.wait = Wait::none;
    e.condition = nullptr;
    e.live = true;
    e.running = false;
    e.stop_requested = false;
    promise.scheduler = this;
    promise.entry = index;
    by_owner_[owner].push_back(index);
    ++live_count_;
    return index;
}

const Object* Scheduler::owner_of(std::uint32_t entry) const { return entries_[entry].owner; }

void Scheduler::resume(std::uint32_t index) {
    {
        Entry& e = entries_[index];
        // Cleared before resuming, because the coroutine sets its next wait while it runs.
        e.wait = Wait::none;
        e.condition = nullptr;
        e.running = true;
    }
    // The coroutine may start other routines, which can grow entries_: look the entry up again.
    entries_[index].handle.resume();
    Entry& e = entries_[index];
    e.running = false;
    // The final suspend keeps the frame alive after the body ends, so the promise's error can
    // still be read here.
    if (e.handle.done()) {
        if (e.promise->error) {
            try {
                std::rethrow_exception(e.promise->error);
            } catch (const std::exception& ex) {
                log_.exception(std::string("routine failed: ") + ex.what());
            } catch (...) {
                log_.exception("routine failed with an unknown exception");
            }
        }
        finish(index, e.promise->error == nullptr);
        return;
    }
    // The wait it has just queued goes stale, since finish raises the generation.
    if (e.stop_requested) finish(index, false);
}

void Scheduler::finish(std::uint32_t index, bool completed) {
    Entry& e = entries_[index];
    if (!e.live) return;
    if (e.running) {
        // A routine that switches off its own object ends when it next suspends.
        e.stop_requested = true;
        return;
    }
    auto state = std::move(e.state);
    auto handle = e.handle;
    const Object* owner = e.owner;
    e.live = false;
    e.handle = {};
    e.promise = nullptr;
    e.condition = nullptr;
    ++e.generation;
    --live_count_;
    free_.push_back(index);
    if (auto it = by_owner_.find(owner); it != by_owner_.end()) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), index), list.end());
        if (list.empty()) by_owner_.erase(it);
    }
    // Destroying the frame runs its locals' destructors, which may stop other routines.
    handle.destroy();
    if (state) {
        state->done = true;
        state->completed = completed;
        for (const auto& waiter : state->waiters)
            ready_.push_back(waiter);
        state->waiters.clear();
    }
}

void Scheduler::stop_owned_by(const Object* owner) {
    auto it = by_owner_.find(owner);
    if (it == by_owner_.end()) return;
    const std::vector<std::uint32_t> owned = it->second;
    for (std::uint32_t index : owned)
        finish(index, false);
}

void Scheduler::stop_all() {
    for (std::uint32_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].live) {
            entries_[i].running = false;
            finish(i, false);
        }
    ready_.clear();
}

void Scheduler::wait_seconds(std::uint32_t entry, double seconds) {
    Entry& e = entries_[entry];
    e.wait = Wait::seconds;
    e.suspended_frame = frame();
    // The order number breaks ties, so waits due at the same time resume in the order they began.
    timed_.push({time_.time() + seconds, order_++, entry, e.generation});
}

void Scheduler::wait_next_frame(std::uint32_t entry) {
    Entry& e = entries_[entry];
    e.wait = Wait::next_frame;
    e.suspended_frame = frame();
    next_frame_.push_back({entry, e.generation});
}

void Scheduler::wait_end_of_frame(std::uint32_t entry) {
    Entry& e = entries_[entry];
    e.wait = Wait::end_of_frame;
    e.suspended_frame = frame();
    end_of_frame_.push_back({entry, e.generation});
}

void Scheduler::wait_until(std::uint32_t entry, std::function<bool()> condition) {
    Entry& e = entries_[entry];
    e.wait = Wait::condition;
    e.suspended_frame = frame();
    e.condition = std::move(condition);
    conditions_.push_back({entry, e.generation});
}

// The awaited routine holds the ticket, so nothing is polled. It must not have ended yet, as only
// its finish moves the ticket on; the awaiters check done first.
void Scheduler::wait_for(std::uint32_t entry, RoutineStateBase& other) {
    Entry& e = entries_[entry];
    e.wait = Wait::routine;
    e.suspended_frame = frame();
    other.waiters.push_back({entry, e.generation});
}

bool Scheduler::ticket_live(const Ticket& ticket, Wait wait) const {
    const Entry& e = entries_[ticket.first];
    return e.live && e.generation == ticket.second && e.wait == wait && !e.running;
}

void Scheduler::drain_ready() {
    // Loops because a resumed parent may end too and make its own waiter ready; a whole chain
    // unwinds in one call.
    while (!ready_.empty()) {
        std::vector<Ticket> batch;
        batch.swap(ready_);
        for (const Ticket& t : batch)
            if (ticket_live(t, Wait::routine)) resume(t.first);
    }
}

void Scheduler::run_due() {
    drain_ready();

    const double now = time_.time() + due_tolerance;
    const std::uint64_t this_frame = frame();
    std::vector<Timed> postponed;
    // Waits begun during this pass are never due in it: stop at the first of them.
    const std::uint64_t queued_before = order_;
    while (!timed_.empty() && timed_.top().due <= now && timed_.top().order < queued_before) {
        const Timed t = timed_.top();
        timed_.pop();
        const Ticket ticket{t.entry, t.generation};
        if (!ticket_live(ticket, Wait::seconds)) continue;
        // A wait never ends in the frame it began, even a wait of zero seconds.
        if (entries_[t.entry].suspended_frame >= this_frame) {
            postponed.push_back(t);
            continue;
        }
        resume(t.entry);
        drain_ready();
    }
    for (const Timed& t : postponed)
        timed_.push(t);

    if (!next_frame_.empty()) {
        std::vector<Ticket> batch;
        batch.swap(next_frame_);
        for (const Ticket& t : batch) {
            if (!ticket_live(t, Wait::next_frame)) continue;
            if (entries_[t.first].suspended_frame >= this_frame) {
                next_frame_.push_back(t);
                continue;
            }
            resume(t.first);
            drain_ready();
        }
    }

    if (!conditions_.empty()) {
        std::vector<Ticket> batch;
        batch.swap(conditions_);
        for (const Ticket& t : batch) {
            if (!ticket_live(t, Wait::condition)) continue;
            bool met = false;
            try {
                met = entries_[t.first].condition();
            } catch (const std::exception& ex) {
                log_.exception(std::string("routine condition failed: ") + ex.what());
                finish(t.first, false);
                continue;
            }
            if (!met) {
                conditions_.push_back(t);
                continue;
            }
            resume(t.first);
            drain_ready();
        }
    }
}

void Scheduler::run_end_of_frame() {
    std::vector<Ticket> batch;
    // A routine that waits for the end of the frame again is left for the next call.
    batch.swap(end_of_frame_);
    for (const Ticket& t : batch) {
        if (!ticket_live(t, Wait::end_of_frame)) continue;
        resume(t.first);
        drain_ready();
    }
}

} // namespace engine

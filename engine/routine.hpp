// Routines: C++20 coroutines that wait on game time, the end of the frame, a condition or
// another routine, run by the scheduler and owned by a scene object.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Log;
class Object;
class Scheduler;
class Time;

// What a started routine leaves behind for whoever awaits it.
struct RoutineStateBase {
    bool done = false;                                            // ended, one way or another
    bool completed = false;                                       // ran to its end (not stopped with its object)
    std::vector<std::pair<std::uint32_t, std::uint32_t>> waiters; // (entry, generation)
};

template <class T> struct RoutineState : RoutineStateBase { std::optional<T> value; };
template <> struct RoutineState<void> : RoutineStateBase {};

struct RoutinePromiseBase {
    Scheduler* scheduler = nullptr;
    std::uint32_t entry = 0;
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T> class Routine;

template <class T> struct RoutineResult : RoutinePromiseBase {
    std::shared_ptr<RoutineState<T>> state = std::make_shared<RoutineState<T>>();
    void return_value(T value) { state->value = std::move(value); }
};
template <> struct RoutineResult<void> : RoutinePromiseBase {
    std::shared_ptr<RoutineState<void>> state = std::make_shared<RoutineState<void>>();
    void return_void() {}
};

template <class T> struct RoutinePromise : RoutineResult<T> { Routine<T> get_return_object(); };

template <class P>
concept RoutinePromiseType = std::is_base_of_v<RoutinePromiseBase, P>;

// A handle on a started routine: tells whether it ended, gives what it produced, and can
// be awaited from another routine (`T value = co_await handle;`).
template <class T = void> class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState<T>> state) : state_(std::move(state)) {}

    bool valid() const { return state_ != nullptr; }
    bool done() const { return !state_ || state_->done; }
    bool completed() const { return state_ && state_->completed; }
    // What the routine returned; empty while it runs or when it was stopped.
    template <class U = T>
    requires(!std::is_void_v<U>) const std::optional<U>& result() const {
        static const std::optional<U> none;
        return state_ ? state_->value : none;
    }

    bool await_ready() const noexcept { return done(); }
    template <RoutinePromiseType P> void await_suspend(std::coroutine_handle<P> waiting);
    T await_resume() const {
        if constexpr (!std::is_void_v<T>) return state_ && state_->value ? *state_->value : T{};
    }

    const std::shared_ptr<RoutineState<T>>& state() const { return state_; }

private:
    std::shared_ptr<RoutineState<T>> state_;
};

// The return type of a routine function. `co_await some_routine();` starts it as a child
// owned by the same object and resumes when it ends, with its result.
template <class T = void> class [[nodiscard]] Routine {
public:
    using promise_type = RoutinePromise<T>;
    using handle_type = std::coroutine_handle<promise_type>;

    explicit Routine(handle_type handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    // Gives up the coroutine to the scheduler.
    handle_type release() { return std::exchange(handle_, {}); }

    struct ChildAwaiter {
        Routine routine;
        RoutineHandle<T> child;
        bool await_ready() const noexcept { return false; }
        template <RoutinePromiseType P> bool await_suspend(std::coroutine_handle<P> waiting);
        T await_resume() const { return child.await_resume(); }
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{std::move(*this), {}}; }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    handle_type handle_;
};

template <class T> Routine<T> RoutinePromise<T>::get_return_object() { return Routine<T>{Routine<T>::handle_type::from_promise(*this)}; }

// Runs routines: resumes them when what they wait for has come, and ends them with their
// owner. Everything happens on the main thread, inside the frame phases of the world.
class Scheduler {
public:
    Scheduler(const Time& time, Log& log);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine at once up to its first wait, as a routine owned by `owner`.
    template <class T> RoutineHandle<T> start(Object* owner, Routine<T> routine);

    // Ends every routine of `owner`; called when the object is switched off or destroyed.
    void stop_owned_by(const Object* owner);
    void stop_all();

    // Frame phases: routines whose wait is over (time, next frame, condition, awaited
    // routine), then those waiting for the end of the frame.
    void run_due();
    void run_end_of_frame();

    std::size_t running_count() const { return live_count_; }

    // Used by the awaitables below: the routine `entry` suspends until...
    void wait_seconds(std::uint32_t entry, double seconds);
    void wait_next_frame(std::uint32_t entry);
    void wait_end_of_frame(std::uint32_t entry);
    void wait_until(std::uint32_t entry, std::function<bool()> condition);
    void wait_for(std::uint32_t entry, RoutineStateBase& other);
    const Object* owner_of(std::uint32_t entry) const;

private:
    enum class Wait { none, seconds, next_frame, end_of_frame, condition, routine };
    struct Entry {
        std::coroutine_handle<> handle;
        RoutinePromiseBase* promise = nullptr;
        std::shared_ptr<RoutineStateBase> state;
        const Object* owner = nullptr;
        std::uint32_t generation = 0;
        Wait wait = Wait::none;
        std::uint64_t suspended_frame = 0;
        std::function<bool()> condition;
        bool live = false;
        bool running = false;
        bool stop_requested = false;
    };
    struct Timed {
        double due;
        std::uint64_t order;
        std::uint32_t entry;
        std::uint32_t generation;
        bool operator>(const Timed& other) const { return due != other.due ? due > other.due : order > other.order; }
    };
    using Ticket = std::pair<std::uint32_t, std::uint32_t>; // (entry, generation)

    std::uint32_t add_entry(std::coroutine_handle<> handle, RoutinePromiseBase& promise, std::shared_ptr<RoutineStateBase> state,
                            const Object* owner);
    void resume(std::uint32_t entry);
    void finish(std::uint32_t entry, bool completed);
    bool ticket_live(const Ticket& ticket, Wait wait) const;
    void drain_ready();
    std::uint64_t frame() const;

    const Time& time_;
    Log& log_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    std::unordered_map<const Object*, std::vector<std::uint32_t>> by_owner_;
    std::priority_queue<Timed, std::vector<Timed>, std::greater<>> timed_;
    std::vector<Ticket> next_frame_;
    std::vector<Ticket> end_of_frame_;
    std::vector<Ticket> conditions_;
    std::vector<Ticket> ready_;
    std::uint64_t order_ = 0;
    std::size_t live_count_ = 0;
};

template <class T> RoutineHandle<T> Scheduler::start(Object* owner, Routine<T> routine) {
    auto handle = routine.release();
    if (!handle) return {};
    auto& promise = handle.promise();
    RoutineHandle<T> result{promise.state};
    const std::uint32_t entry = add_entry(handle, promise, promise.state, owner);
    resume(entry);
    return result;
}

template <class T> template <RoutinePromiseType P> void RoutineHandle<T>::await_suspend(std::coroutine_handle<P> waiting) {
    waiting.promise().scheduler->wait_for(waiting.promise().entry, *state_);
}

template <class T> template <RoutinePromiseType P> bool Routine<T>::ChildAwaiter::await_suspend(std::coroutine_handle<P> waiting) {
    Scheduler& scheduler = *waiting.promise().scheduler;
    const std::uint32_t parent = waiting.promise().entry;
    child = scheduler.start(const_cast<Object*>(scheduler.owner_of(parent)), std::move(routine));
    if (child.done()) return false;
    scheduler.wait_for(parent, *child.state());
    return true;
}

// Awaitables for use inside a routine.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <RoutinePromiseType P> void await_suspend(std::coroutine_handle<P> h) const {
        h.promise().scheduler->wait_seconds(h.promise().entry, seconds);
    }
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <RoutinePromiseType P> void await_suspend(std::coroutine_handle<P> h) const {
        h.promise().scheduler->wait_next_frame(h.promise().entry);
    }
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    template <RoutinePromiseType P> void await_suspend(std::coroutine_handle<P> h) const {
        h.promise().scheduler->wait_end_of_frame(h.promise().entry);
    }
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    template <RoutinePromiseType P> void await_suspend(std::coroutine_handle<P> h) {
        h.promise().scheduler->wait_until(h.promise().entry, std::move(condition));
    }
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time (held while the time scale is 0); resumes no earlier than the next frame.
inline WaitSeconds wait_seconds(double seconds) { return {seconds}; }
inline NextFrame next_frame() { return {}; }
inline EndOfFrame end_of_frame() { return {}; }
// Checked once a frame until it holds.
inline WaitUntil wait_until(std::function<bool()> condition) { return {std::move(condition)}; }

} // namespace engine

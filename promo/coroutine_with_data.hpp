// Runs a routine on its owner and keeps what it produced, so a routine can wait on the run
// and then read the value (the image download's success flag).
#pragma once

#include "engine/component.hpp"
#include "engine/routine.hpp"

#include <memory>
#include <optional>
#include <utility>

template <class T = bool> class CoroutineWithData {
public:
    // Starts the wrapper at once on `owner`; `target` produces nothing by returning nullopt.
    CoroutineWithData(engine::Component& owner, engine::Routine<std::optional<T>> target) : result_(std::make_shared<std::optional<T>>()) {
        coroutine = owner.start_routine(run(std::move(target), result_));
    }

    // Waited on with `co_await data.coroutine;`; ends when the target has run to its end.
    engine::RoutineHandle<void> coroutine;

    // The target's last value; absent while it runs, when it produced none, or when it was stopped.
    const std::optional<T>& result() const { return *result_; }

private:
    // The slot is shared so that a wrapper outliving this record never writes into freed memory.
    static engine::Routine<void> run(engine::Routine<std::optional<T>> target, std::shared_ptr<std::optional<T>> slot) {
        *slot = co_await std::move(target);
    }

    std::shared_ptr<std::optional<T>> result_;
};

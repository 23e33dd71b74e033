// Game time.
#include "engine/time.hpp"

#include <algorithm>

namespace engine {

int Time::begin_frame(double unscaled_seconds) {
    unscaled_seconds = std::max(0.0, unscaled_seconds);
    ++frame_count_;
    unscaled_delta_ = unscaled_seconds;
    unscaled_time_ += unscaled_seconds;
    delta_ = std::min(unscaled_seconds, max_frame_delta) * time_scale_;
    time_ += delta_;
    physics_accumulator_ += delta_;
    // The small tolerance keeps 0.02 + 0.02 + ... from losing a step to rounding.
    constexpr double tolerance = 1e-9;
    int steps = 0;
    while (physics_accumulator_ + tolerance >= fixed_delta_) {
        physics_accumulator_ -= fixed_delta_;
        ++steps;
    }
    if (physics_accumulator_ < 0) physics_accumulator_ = 0;
    return steps;
}

} // namespace engine

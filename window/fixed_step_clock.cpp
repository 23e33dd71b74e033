// The fixed-step accumulator.
#include "window/fixed_step_clock.hpp"

#include <algorithm>

namespace window {

int FixedStepClock::advance(double real_seconds) {
    pending_ += std::max(real_seconds, 0.0);
    int steps = 0;
    while (pending_ >= step_seconds && steps < max_steps_per_frame) {
        pending_ -= step_seconds;
        ++steps;
    }
    // Time that could not be spent is dropped, so a stall does not turn into a burst later.
    if (pending_ >= step_seconds) pending_ = std::min(pending_, step_seconds * 0.999);
    return steps;
}

} // namespace window

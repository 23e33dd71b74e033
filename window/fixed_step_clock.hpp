// The simulation's clock: real time piles up and is spent in fixed steps, a few at most per
// drawn frame, and what is left over says how far the drawing is into the next step.
#pragma once

namespace window {

class FixedStepClock {
public:
    static constexpr double step_seconds = 1.0 / 60.0;
    // A slower machine falls behind real time rather than spiral into ever longer frames.
    static constexpr int max_steps_per_frame = 4;

    // Adds real time and returns how many steps to take now.
    int advance(double real_seconds);
    // 0 at the last step, up to (not including) 1 when the next one is due.
    float alpha() const { return static_cast<float>(pending_ / step_seconds); }

private:
    double pending_ = 0;
};

} // namespace window

// Game time: scaled and unscaled clocks, the fixed physics step, the frame counter.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds of game time; stands still while the time scale is 0.
    double time() const { return time_; }
    double unscaled_time() const { return unscaled_time_; }
    float delta_time() const { return static_cast<float>(delta_); }
    float unscaled_delta_time() const { return static_cast<float>(unscaled_delta_); }
    float fixed_delta_time() const { return static_cast<float>(fixed_delta_); }
    std::uint64_t frame_count() const { return frame_count_; }

    float time_scale() const { return static_cast<float>(time_scale_); }
    void set_time_scale(float scale) { time_scale_ = scale < 0 ? 0.0 : scale; }
    void set_fixed_delta_time(double step) { fixed_delta_ = step > 0 ? step : fixed_delta_; }

    // Longest stretch of game time one frame may simulate, so a stalled frame does not
    // turn into hundreds of physics steps.
    static constexpr double max_frame_delta = 1.0 / 3.0;

    // Advances the clocks by one frame of `unscaled_seconds` and returns how many fixed
    // physics steps are due this frame.
    int begin_frame(double unscaled_seconds);
    // Inside a physics step, delta_time() reports the fixed step.
    void enter_physics_step() { in_physics_ = true; }
    void leave_physics_step() { in_physics_ = false; }
    bool in_physics_step() const { return in_physics_; }

private:
    double time_ = 0;
    double unscaled_time_ = 0;
    double delta_ = 0;
    double unscaled_delta_ = 0;
    double fixed_delta_ = 0.02;
    double time_scale_ = 1;
    double physics_accumulator_ = 0;
    std::uint64_t frame_count_ = 0;
    bool in_physics_ = false;
};

} // namespace engine

// Slow motion for a number of real seconds. It lowers the game's time scale and puts back
// the scale it found, but only while the scale is still its own: a pause (time scale 0)
// that comes in between is never undone by the slow motion ending, and a resume that
// restores the normal speed simply ends the slow motion early.
#pragma once

namespace engine {
class Time;
}

namespace kit {

class BulletTime {
public:
    // Starts, or stretches a running slow motion to end no sooner than `seconds` from now.
    // Asked for while paused, it only keeps the time; the pause stays.
    void begin(engine::Time& time, float seconds, float slow_scale);
    // Ends the slow motion once its real time is up.
    void tick(engine::Time& time);
    void end(engine::Time& time);

    bool active() const { return active_; }
    double ends_at() const { return ends_at_; }

private:
    bool active_ = false;
    bool owns_scale_ = false;
    float applied_scale_ = 1;
    float restore_scale_ = 1;
    double ends_at_ = 0; // unscaled time
};

} // namespace kit

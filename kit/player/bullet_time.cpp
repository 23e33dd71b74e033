// Slow motion on the game's time scale.
#include "kit/player/bullet_time.hpp"

#include "engine/time.hpp"

#include <algorithm>

namespace kit {

// Lowers the time scale in begin and restores it in end, with owns_scale_ marking that a saved
// scale is waiting.
void BulletTime::begin(engine::Time& time, float seconds, float slow_scale) {
    if (seconds <= 0) return;
    const double now = time.unscaled_time();
    // With two seconds left, a new request for one second changes nothing.
    ends_at_ = active_ ? std::max(ends_at_, now + seconds) : now + seconds;
    active_ = true;
    if (owns_scale_ || time.time_scale() <= 0) return;
    restore_scale_ = time.time_scale();
    time.set_time_scale(slow_scale);
    // Read back so that end compares against the value the engine really holds.
    applied_scale_ = time.time_scale();
    owns_scale_ = true;
}

void BulletTime::tick(engine::Time& time) {
    if (active_ && time.unscaled_time() >= ends_at_) end(time);
}

void BulletTime::end(engine::Time& time) {
    if (owns_scale_ && time.time_scale() == applied_scale_) time.set_time_scale(restore_scale_);
    active_ = false;
    owns_scale_ = false;
}

} // namespace kit

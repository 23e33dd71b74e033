// The player's record of hits taken and strikes marked.
#include "kit/player/combat_feedback.hpp"

namespace kit {

void CombatFeedback::took_hit(const engine::Vec3& from, float damage, double time) {
    hits_.push_back({++hit_serial_, from, damage, time});
    if (hits_.size() > kept_hits) hits_.pop_front();
}

void CombatFeedback::marked(StrikeMark mark, double time) {
    ++mark_serial_;
    last_mark_ = mark;
    last_mark_time_ = time;
}

} // namespace kit

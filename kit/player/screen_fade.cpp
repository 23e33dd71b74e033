// The screen fade.
#include "kit/player/screen_fade.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"

#include <algorithm>

namespace kit {

void ScreenFade::describe(engine::ClassBuilder<ScreenFade>& c) { c.field("alpha", &ScreenFade::alpha); }

void ScreenFade::fade_to(float target, float seconds) {
    target = std::clamp(target, 0.0f, 1.0f);
    from_ = alpha;
    to_ = target;
    elapsed_ = 0;
    duration_ = std::max(0.0f, seconds);
    if (duration_ == 0) alpha = target;
}

void ScreenFade::update() {
    if (duration_ <= 0) return;
    elapsed_ += app().time().delta_time();
    // A frame that lands a hair short of the end through rounding still finishes the fade.
    if (elapsed_ >= duration_ - 1e-4f) {
        alpha = to_;
        duration_ = 0;
        return;
    }
    alpha = from_ + (to_ - from_) * (elapsed_ / duration_);
}

} // namespace kit

// A full-screen black layer whose opacity the renderer draws over everything: 0 shows the
// game, 1 is black. Fades run on game time, so a pause holds them.
#pragma once

#include "engine/object.hpp"

namespace kit {

class ScreenFade : public engine::Component {
public:
    static constexpr std::string_view type_name = "ScreenFade";
    static void describe(engine::ClassBuilder<ScreenFade>& c);

    float alpha = 0;

    void update() override;

    // From the present opacity to `target` in `seconds` of game time (at once for 0).
    void fade_to(float target, float seconds);
    bool fading() const { return duration_ > 0; }
    float target() const { return to_; }

private:
    float from_ = 0;
    float to_ = 0;
    float duration_ = 0;
    float elapsed_ = 0;
};

} // namespace kit

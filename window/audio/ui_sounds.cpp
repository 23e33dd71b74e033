// The menus' button click and the blip that stands in for a sound nobody made.
#include "window/audio/sound_recipes.hpp"
#include "window/audio/synth.hpp"

namespace window::recipes {

namespace {
using namespace synth;
} // namespace

Clip button_click() {
    Clip clip = mono(0.06);
    Noise noise(51);
    Phase tone;
    for (int i = 0; i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / effect_rate;
        clip.samples[i] = sine(tone.advance(1400, effect_rate)) * decay(t, 0.012) + noise.next() * decay(t, 0.0015) * 0.4f;
    }
    finish(clip, 0.6f);
    return clip;
}

Clip blip() {
    Clip clip = mono(0.12);
    Phase tone;
    for (int i = 0; i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / effect_rate;
        clip.samples[i] = sine(tone.advance(660, effect_rate)) * attack_decay(t, 0.005, 0.04);
    }
    finish(clip, 0.35f);
    return clip;
}

} // namespace window::recipes

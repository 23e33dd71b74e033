// Voices made from a buzzing source through vowel formants: zombie growls and the player's cries.
#include "window/audio/sound_recipes.hpp"
#include "window/audio/synth.hpp"

#include <array>
#include <cmath>

namespace window::recipes {

namespace {

using namespace synth;

struct VoiceShape {
    double seconds;
    double start_hz;
    double end_hz;
    double attack;
    double tau;
    std::array<float, 3> formants; // a vowel
    float rasp;                    // 0 clean .. 1 torn throat
    float breath;                  // noise mixed into the source
    std::uint32_t seed;
};

Clip voice(const VoiceShape& v) {
    Clip clip = mono(v.seconds);
    Noise noise(v.seed);
    Phase glottis;
    Phase wobble;
    OnePole jitter(12, effect_rate);
    BandPass f1(v.formants[0], 5.0f, effect_rate);
    BandPass f2(v.formants[1], 6.0f, effect_rate);
    BandPass f3(v.formants[2], 7.0f, effect_rate);
    OnePole dark(3200, effect_rate);
    for (int i = 0; i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / effect_rate;
        const double along = t / v.seconds;
        const double hz = v.start_hz * std::pow(v.end_hz / v.start_hz, along) * (1.0 + 6.0 * jitter.lowpass(noise.next()));
        const float buzz = static_cast<float>(2.0 * glottis.advance(hz, effect_rate) - 1.0);
        const float torn = 1.0f - v.rasp * 0.5f * (1.0f + sine(wobble.advance(31.0, effect_rate)));
        const float source = (buzz * (1.0f - v.breath) + noise.next() * v.breath) * torn;
        const float vowel = f1.process(source) + 0.6f * f2.process(source) + 0.3f * f3.process(source);
        clip.samples[i] = dark.lowpass(vowel) * attack_decay(t, v.attack, v.tau);
    }
    finish(clip, 0.8f);
    return clip;
}

} // namespace

Clip zombie_growl() { return voice({1.6, 78, 64, 0.18, 0.9, {520, 1050, 2400}, 0.7f, 0.35f, 41}); }
// Short and sharp, so a blow on its way is heard over a running growl.
Clip zombie_attack_growl() { return voice({0.45, 105, 72, 0.02, 0.28, {640, 1180, 2550}, 0.9f, 0.3f, 45}); }
Clip zombie_die() { return voice({1.4, 115, 45, 0.05, 0.6, {450, 850, 2300}, 0.8f, 0.4f, 42}); }
Clip player_pain() { return voice({0.4, 185, 130, 0.02, 0.15, {620, 1000, 2450}, 0.2f, 0.15f, 43}); }
Clip player_die() { return voice({1.3, 165, 80, 0.03, 0.5, {750, 1200, 2500}, 0.35f, 0.2f, 44}); }

} // namespace window::recipes

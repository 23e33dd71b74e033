// Gunshots, the melee swing and the crossbow's twang.
#include "window/audio/sound_recipes.hpp"
#include "window/audio/synth.hpp"

#include <cmath>
#include <numbers>
#include <vector>

namespace window::recipes {

namespace {

using namespace synth;

struct ShotShape {
    double seconds;
    double crack_tau; // the supersonic snap
    double body_tau;  // the muzzle blast
    float cutoff;     // brightness of the blast
    double thump_hz;  // the low punch felt more than heard
    double thump_tau;
    std::uint32_t seed;
};

Clip shot(const ShotShape& s) {
    Clip clip = mono(s.seconds);
    Noise noise(s.seed);
    OnePole body(s.cutoff, effect_rate);
    // The echo is far duller than the blast: a pistol's 3500 cutoff gives 700 here.
    OnePole tail(s.cutoff * 0.2f, effect_rate);
    Phase thump;
    for (int i = 0; i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / effect_rate;
        // The three noise layers each draw their own value, so they do not move in step. The draws
        // share one generator, so reordering these lines changes the sound for a given seed.
        const float crack = noise.next() * decay(t, s.crack_tau);
        const float blast = body.lowpass(noise.next()) * attack_decay(t, 0.0008, s.body_tau);
        const float echo = tail.lowpass(noise.next()) * decay(t, s.body_tau * 4) * 1.5f;
        // The pitch drops as it sounds: a pistol's thump starts near 275 Hz (2.5 times 110) and
        // settles towards 110. Phase is accumulated because the frequency changes at each sample.
        const double glide = s.thump_hz * (1.0 + 1.5 * decay(t, 0.015));
        const float punch = sine(thump.advance(glide, effect_rate)) * decay(t, s.thump_tau);
        clip.samples[i] = 0.5f * crack + 1.6f * blast + echo + 0.7f * punch;
    }
    finish(clip, 0.9f);
    return clip;
}

} // namespace

// The values are matched to ShotShape by position, so reordering its fields silently changes these
// guns.
Clip pistol_shot() { return shot({0.45, 0.005, 0.045, 3500, 110, 0.05, 11}); }
Clip rifle_shot() { return shot({0.7, 0.007, 0.065, 4500, 90, 0.07, 12}); }
Clip smg_shot() { return shot({0.25, 0.004, 0.03, 4000, 130, 0.03, 13}); }
Clip shotgun_shot() { return shot({1.0, 0.01, 0.11, 2500, 70, 0.12, 14}); }
Clip sniper_shot() { return shot({1.4, 0.012, 0.09, 5500, 60, 0.1, 15}); }

// A plucked string (Karplus-Strong) with a breath of air as the bolt leaves.
Clip crossbow_shot() {
    Clip clip = mono(0.6);
    Noise noise(16);
    const int period = effect_rate / 196;
    std::vector<float> string(static_cast<std::size_t>(period));
    for (float& s : string)
        s = noise.next();
    OnePole air(1800, effect_rate);
    for (int i = 0; i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / effect_rate;
        const std::size_t at = static_cast<std::size_t>(i % period);
        const std::size_t next = (at + 1) % string.size();
        const float twang = string[at];
        string[at] = 0.996f * 0.5f * (string[at] + string[next]);
        const float whoosh = air.lowpass(noise.next()) * attack_decay(t, 0.01, 0.06);
        clip.samples[i] = twang * decay(t, 0.25) + 2.0f * whoosh;
    }
    finish(clip, 0.8f);
    return clip;
}

// Air cut by a blade: a band of noise that sweeps up and back down.
Clip machete_swing() {
    const double seconds = 0.35;
    Clip clip = mono(seconds);
    Noise noise(17);
    BandPass band(600, 2.0f, effect_rate);
    for (int i = 0; i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / effect_rate;
        // Runs 0, 1, 0 over the clip: halfway, at 0.175 s, the band sits at 2700 Hz and is
        // loudest, and both ends are silent.
        const double shape = std::sin(std::numbers::pi * t / seconds);
        band.set(static_cast<float>(500 + 2200 * shape * shape), 2.0f, effect_rate);
        clip.samples[i] = band.process(noise.next()) * static_cast<float>(shape * shape);
    }
    finish(clip, 0.7f);
    return clip;
}

// A zombie's arms sweeping through the air: lower and heavier than a blade.
Clip zombie_swipe() {
    const double seconds = 0.3;
    Clip clip = mono(seconds);
    Noise noise(18);
    BandPass band(300, 1.5f, effect_rate);
    for (int i = 0; i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / effect_rate;
        // The 0.6 power brings the peak forward, to about 0.095 s instead of 0.15 s, so the swipe
        // rises fast and trails off.
        const double shape = std::sin(std::numbers::pi * std::pow(t / seconds, 0.6));
        band.set(static_cast<float>(220 + 1100 * shape), 1.5f, effect_rate);
        clip.samples[i] = band.process(noise.next()) * static_cast<float>(shape * shape);
    }
    finish(clip, 0.8f);
    return clip;
}

} // namespace window::recipes

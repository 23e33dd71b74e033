// What hits make heard: the drum's blast, bullets on walls and flesh, splats and headshots.
#include "window/audio/sound_recipes.hpp"
#include "window/audio/synth.hpp"

#include <initializer_list>

namespace window::recipes {

namespace {

using namespace synth;

// A wet burst of low noise starting at `at`.
void add_burst(Clip& clip, double at, double tau, float cutoff, float level, Noise& noise) {
    OnePole soft(cutoff, effect_rate);
    const int start = static_cast<int>(at * effect_rate);
    for (int i = start; i < clip.frames(); ++i) {
        const double t = static_cast<double>(i - start) / effect_rate;
        // Ends the burst after eight time constants. With tau 0.06 that is 0.48 seconds; in a
        // shorter clip the clip's end comes first.
        if (t > tau * 8) break;
        clip.samples[i] += soft.lowpass(noise.next()) * attack_decay(t, 0.002, tau) * level;
    }
}

// A low sine that drops in pitch, the body of a hit.
void add_thud(Clip& clip, double hz, double tau, float level) {
    Phase phase;
    for (int i = 0; i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / effect_rate;
        // Pitch and loudness share one decay: where it is 1 the pitch is hz, and near 0 it is six
        // tenths of that, so 95 Hz sinks towards 57. The phase is advanced step by step because
        // the frequency keeps changing.
        clip.samples[i] += sine(phase.advance(hz * (0.6 + 0.4 * decay(t, tau)), effect_rate)) * decay(t, tau) * level;
    }
}

} // namespace

Clip explosion() {
    Clip clip = mono(3.0);
    Noise noise(31);
    OnePole body(900, effect_rate);
    OnePole rumble(140, effect_rate);
    // A second filter in series cuts the highs more steeply than one. It needs its own object, as
    // each filter carries state from sample to sample.
    OnePole rumble2(140, effect_rate);
    Phase sub;
    for (int i = 0; i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / effect_rate;
        // Crack, blast and roll each draw fresh noise, so the layers are not copies of one
        // another.
        const float crack = noise.next() * decay(t, 0.012);
        const float blast = body.lowpass(noise.next()) * attack_decay(t, 0.003, 0.3) * 2.5f;
        // The large factor makes up for the level that two low filters in a row take from the
        // noise.
        const float roll = rumble2.lowpass(rumble.lowpass(noise.next())) * attack_decay(t, 0.03, 0.9) * 30.0f;
        const float drop = sine(sub.advance(30.0 + 30.0 * decay(t, 0.2), effect_rate)) * decay(t, 0.5) * 0.8f;
        clip.samples[i] = 0.6f * crack + blast + roll + drop;
    }
    finish(clip, 0.95f);
    return clip;
}

Clip bullet_impact() {
    Clip clip = mono(0.18);
    Noise noise(32);
    BandPass chip(2600, 1.2f, effect_rate);
    for (int i = 0; i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / effect_rate;
        // Assigns instead of adding, so this layer has to come before add_burst, which mixes into
        // what is there.
        clip.samples[i] = chip.process(noise.next()) * decay(t, 0.012) * 2.0f;
    }
    add_burst(clip, 0.0, 0.025, 500, 1.2f, noise);
    finish(clip, 0.7f);
    return clip;
}

Clip flesh_hit() {
    Clip clip = mono(0.22);
    Noise noise(33);
    add_burst(clip, 0.0, 0.045, 700, 2.0f, noise);
    // Starts together with the burst at time 0, giving the wet noise a low body.
    add_thud(clip, 95, 0.05, 0.6f);
    finish(clip, 0.75f);
    return clip;
}

Clip zombie_death_splat() {
    Clip clip = mono(0.6);
    Noise noise(34);
    // Four bursts at uneven gaps, each with its own decay. The last runs out at 0.27 + 8 * 0.03 =
    // 0.51 seconds, inside the 0.6 of the clip.
    for (const auto& [at, tau] : std::initializer_list<std::pair<double, double>>{{0.0, 0.06}, {0.07, 0.04}, {0.16, 0.05}, {0.27, 0.03}})
        add_burst(clip, at, tau, 1200, 2.0f, noise);
    add_thud(clip, 70, 0.08, 0.5f);
    finish(clip, 0.8f);
    return clip;
}

Clip headshot() {
    Clip clip = mono(0.35);
    Noise noise(35);
    BandPass crunch(1800, 2.0f, effect_rate);
    for (int i = 0; i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / effect_rate;
        // Two layers: a filtered crunch and a much shorter burst of raw noise for the first snap.
        clip.samples[i] = crunch.process(noise.next()) * decay(t, 0.03) * 2.5f + noise.next() * decay(t, 0.004) * 0.5f;
    }
    // Has to follow the loop, which overwrites the samples; placed before it, the thud would be
    // lost.
    add_thud(clip, 120, 0.06, 0.7f);
    finish(clip, 0.8f);
    return clip;
}

} // namespace window::recipes

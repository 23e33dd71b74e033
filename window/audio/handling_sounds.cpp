// The mechanical sounds of handling weapons: reloads, the empty click, picking up ammunition.
#include "window/audio/sound_recipes.hpp"
#include "window/audio/synth.hpp"

#include <initializer_list>

namespace window::recipes {

namespace {

using namespace synth;

// One mechanical event of a reload: a metal click, or a part sliding for `slide` seconds.
struct Event {
    // Seconds from the start of the clip; events may overlap, since their samples are added.
    double at;
    float hz;
    // Zero selects a click; anything above it selects a slide of that length.
    double slide = 0;
};

// Each click has its own filter and phase, so nothing rings over from the one before. It lasts at
// most 40 ms, and whatever would pass the end of the clip is dropped.
void add_click(Clip& clip, double at, float hz, Noise& noise) {
    BandPass metal(hz, 8.0f, effect_rate);
    const int start = static_cast<int>(at * effect_rate);
    const int length = effect_rate / 25;
    Phase ring;
    for (int i = 0; i < length && start + i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / effect_rate;
        const float snap = metal.process(noise.next()) * decay(t, 0.004) * 3.0f;
        // The ring is tuned half as high again as the snap: 3750 Hz for a click at 2500.
        const float tone = sine(ring.advance(hz * 1.5, effect_rate)) * decay(t, 0.012) * 0.3f;
        clip.samples[start + i] += snap + tone;
    }
}

void add_slide(Clip& clip, double at, double seconds, float hz, Noise& noise) {
    BandPass scrape(hz, 1.5f, effect_rate);
    const int start = static_cast<int>(at * effect_rate);
    const int length = static_cast<int>(seconds * effect_rate);
    for (int i = 0; i < length && start + i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / length;
        // Loudness rises over the first fifth and then falls evenly to zero: at t 0.6 it is 1 -
        // 0.4 / 0.8 = 0.5. A slide too short for one sample skips the loop, so length is not a
        // zero divisor.
        const float shape = static_cast<float>(t < 0.2 ? t / 0.2 : 1.0 - (t - 0.2) / 0.8);
        clip.samples[start + i] += scrape.process(noise.next()) * shape * 0.6f;
    }
}

Clip handling(double seconds, std::uint32_t seed, std::initializer_list<Event> events) {
    Clip clip = mono(seconds);
    // One noise source runs through all events, so reordering the list changes the sound of each
    // even when the times stay the same.
    Noise noise(seed);
    for (const Event& e : events) {
        if (e.slide > 0)
            add_slide(clip, e.at, e.slide, e.hz, noise);
        else
            add_click(clip, e.at, e.hz, noise);
    }
    finish(clip, 0.7f);
    return clip;
}

} // namespace

Clip pistol_reload() { return handling(1.1, 21, {{0.05, 2500}, {0.55, 1800}, {0.8, 1600, 0.1}, {0.92, 3000}}); }
Clip rifle_reload() { return handling(1.5, 22, {{0.1, 2200}, {0.7, 1600}, {1.05, 1400, 0.15}, {1.25, 2800}}); }
Clip smg_reload() { return handling(1.0, 23, {{0.08, 2600}, {0.5, 1900}, {0.75, 3200}}); }
Clip shotgun_reload() {
    return handling(1.45, 24, {{0.1, 1200}, {0.4, 1150}, {0.7, 1250}, {1.0, 900, 0.12}, {1.2, 1000, 0.1}, {1.32, 2000}});
}
Clip sniper_reload() { return handling(1.6, 25, {{0.1, 2400}, {0.22, 1500, 0.12}, {0.7, 1700}, {1.05, 1500, 0.14}, {1.3, 2600}}); }
// The long slide ends at 0.7 seconds, leaving a short gap before the click at 0.8.
Clip crossbow_reload() { return handling(1.0, 26, {{0.05, 600, 0.65}, {0.8, 1500}}); }
Clip dry_fire() { return handling(0.12, 27, {{0.005, 2200}}); }

Clip pickup_ammo() {
    Clip clip = handling(0.3, 28, {{0.0, 1800}, {0.06, 2400}});
    // One phase serves both notes, so the wave runs on unbroken when the pitch steps from 880 to
    // 1320 Hz.
    Phase tone;
    for (int i = 0; i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / effect_rate;
        const double hz = t < 0.12 ? 880.0 : 1320.0;
        // Restarts the envelope at 0.12 seconds, which gives the second note its own attack.
        const double since = t < 0.12 ? t : t - 0.12;
        clip.samples[i] += sine(tone.advance(hz, effect_rate)) * attack_decay(since, 0.004, 0.05) * 0.4f;
    }
    // The clicks were already finished inside handling; the added tone changes the peaks, so the
    // mix is finished again.
    finish(clip, 0.6f);
    return clip;
}

} // namespace window::recipes

// The two music loops, a minor pad with an arpeggio for the menus and an ostinato for the mission.
#include "window/audio/sound_recipes.hpp"
#include "window/audio/synth.hpp"

#include <array>
#include <cmath>
#include <vector>

namespace window::recipes {

namespace {

using namespace synth;

// Music is soft and low: half the effects' rate is plenty, and it halves the cost.
constexpr int music_rate = 24000;
constexpr int chord_size = 4;
using Chord = std::array<int, chord_size>;

struct Voicing {
    double midi;
    float level;
};

struct Note {
    double start;
    double seconds;
    double midi;
    float level;
    float pan; // -1 left .. 1 right
};

// A note that runs past the end wraps to the start, so the loop has no seam.
void add(Clip& clip, std::size_t frame, float left, float right) {
    const std::size_t at = (frame % static_cast<std::size_t>(clip.frames())) * 2;
    clip.samples[at] += left;
    clip.samples[at + 1] += right;
}

// A held chord: fades in and out slowly; the right ear is a hair sharp for width. Each
// note carries its octave (sin 2x = 2 sin x cos x) for a little body.
void add_pad(Clip& clip, double start_seconds, double seconds, const std::vector<Voicing>& notes) {
    const double fade = 0.45;
    const std::size_t start = static_cast<std::size_t>(start_seconds * music_rate);
    const int length = static_cast<int>((seconds + fade) * music_rate);
    std::vector<Rotor> left;
    std::vector<Rotor> right;
    for (const Voicing& v : notes) {
        left.emplace_back(note(v.midi), music_rate);
        right.emplace_back(note(v.midi) * 1.003, music_rate);
    }
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / music_rate;
        const float shape = smooth_step(t / fade) * smooth_step((seconds + fade - t) / fade);
        float l = 0;
        float r = 0;
        for (std::size_t k = 0; k < notes.size(); ++k) {
            l += (left[k].sin() + 0.6f * left[k].sin() * left[k].cos()) * notes[k].level;
            r += (right[k].sin() + 0.6f * right[k].sin() * right[k].cos()) * notes[k].level;
            left[k].advance();
            right[k].advance();
        }
        add(clip, start + i, l * shape, r * shape);
    }
}

// A plucked note: a quick attack and a ringing decay, placed left or right; its third
// harmonic (sin 3x = 3 sin x - 4 sin^3 x) gives it an edge.
void add_pluck(Clip& clip, const Note& n) {
    const std::size_t start = static_cast<std::size_t>(n.start * music_rate);
    const int attack = music_rate / 250;
    const int length = static_cast<int>(n.seconds * 4 * music_rate);
    const float left = n.level * std::sqrt(0.5f * (1 - n.pan));
    const float right = n.level * std::sqrt(0.5f * (1 + n.pan));
    Rotor tone(note(n.midi), music_rate);
    Decay ring(n.seconds, music_rate);
    for (int i = 0; i < length; ++i) {
        const float x = tone.sin();
        tone.advance();
        const float envelope = i < attack ? static_cast<float>(i) / attack : ring.next();
        const float s = (x + 0.25f * (3 * x - 4 * x * x * x)) * envelope;
        add(clip, start + i, s * left, s * right);
    }
}

// A soft kick on the beat: a sine that drops from 60 Hz.
void add_pulse(Clip& clip, double at, float level) {
    const std::size_t start = static_cast<std::size_t>(at * music_rate);
    Phase phase;
    Decay drop(0.03, music_rate);
    Decay fall(0.09, music_rate);
    for (int i = 0; i < music_rate / 4; ++i) {
        const float s = sine(phase.advance(40 + 25 * drop.next(), music_rate)) * fall.next() * level;
        add(clip, start + i, s, s);
    }
}

} // namespace

Clip music_menu() {
    constexpr double bar = 2.0;
    constexpr std::array<Chord, 4> chords{{{45, 57, 60, 64}, {41, 57, 60, 65}, {48, 55, 60, 64}, {40, 56, 59, 64}}};
    constexpr std::array<int, 8> pattern{0, 1, 2, 3, 2, 1, 2, 3};
    Clip clip = stereo(bar * chords.size(), music_rate);
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const double start = c * bar;
        std::vector<Voicing> pad;
        for (int note_index = 0; note_index < chord_size; ++note_index)
            pad.push_back({static_cast<double>(chords[c][note_index]), note_index == 0 ? 0.5f : 0.3f});
        add_pad(clip, start, bar, pad);
        for (std::size_t step = 0; step < pattern.size(); ++step) {
            const double midi = chords[c][pattern[step]] + 12.0;
            add_pluck(clip, {start + step * bar / pattern.size(), 0.18, midi, 0.35f, step % 2 ? 0.5f : -0.5f});
        }
    }
    finish(clip, 0.6f, false);
    return clip;
}

Clip music_mission() {
    constexpr double bar = 2.0;
    constexpr int beats = 4;
    constexpr int steps = 16;
    constexpr std::array<Chord, 4> chords{{{38, 50, 53, 57}, {38, 50, 53, 57}, {34, 50, 53, 58}, {33, 49, 52, 57}}};
    constexpr std::array<int, 4> pattern{1, 2, 3, 2};
    Clip clip = stereo(bar * chords.size(), music_rate);
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const double start = c * bar;
        const double root = chords[c][0];
        add_pad(clip, start, bar, {{root, 0.55f}, {root + 7, 0.25f}});
        for (int beat = 0; beat < beats; ++beat)
            add_pulse(clip, start + beat * bar / beats, 0.9f);
        for (int step = 0; step < steps; ++step) {
            const double midi = chords[c][pattern[step % pattern.size()]] + 12.0;
            add_pluck(clip, {start + step * bar / steps, 0.05, midi, step % 4 == 0 ? 0.4f : 0.25f, step % 2 ? 0.4f : -0.4f});
        }
    }
    finish(clip, 0.6f, false);
    return clip;
}

} // namespace window::recipes

// Building blocks for the synthesized sounds: noise, oscillators, filters and envelopes.
#pragma once

#include "window/audio/clip.hpp"

#include <cstdint>

namespace window::synth {

inline constexpr int effect_rate = 48000;

// The same seed gives the same sound on every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next(); // -1 .. 1
    float unit(); // 0 .. 1

private:
    std::uint32_t state_;
};

// Sine of a phase in cycles (any real number).
float sine(double cycles);

// A phase that advances by a frequency that may change every sample.
class Phase {
public:
    double advance(double frequency, int rate);
    double cycles() const { return cycles_; }

private:
    double cycles_ = 0;
};

// A steady sine by turning a unit vector a fixed angle each sample: no table, no sin().
class Rotor {
public:
    Rotor(double frequency, int rate);
    void advance();
    float sin() const { return static_cast<float>(s_); }
    float cos() const { return static_cast<float>(c_); }

private:
    double s_ = 0, c_ = 1;
    double step_s_, step_c_;
};

class OnePole {
public:
    OnePole(float cutoff, int rate) { set_cutoff(cutoff, rate); }
    void set_cutoff(float cutoff, int rate);
    float lowpass(float in);
    float highpass(float in) { return in - lowpass(in); }

private:
    float coefficient_ = 1;
    float state_ = 0;
};

// A resonant band-pass (constant peak gain) for formants and metal rings.
class BandPass {
public:
    BandPass(float centre, float q, int rate) { set(centre, q, rate); }
    void set(float centre, float q, int rate);
    float process(float in);

private:
    float b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// exp(-t / tau), 1 at t = 0.
float decay(double t, double tau);

// The same fall sample by sample, for long loops where exp() per sample costs too much.
class Decay {
public:
    Decay(double tau, int rate);
    float next();

private:
    float level_ = 1;
    float factor_;
};

// 0 at 0 rising to 1 at 1 along half a cosine; clamped outside.
float smooth_step(double x);
// Rises linearly over `attack`, then decays with `tau`.
float attack_decay(double t, double attack, double tau);

Clip mono(double seconds, int rate = effect_rate);
Clip stereo(double seconds, int rate);
// Scales the clip so its loudest sample is `peak`, and fades the last few milliseconds
// of a one-time clip so it never ends on a click.
void finish(Clip& clip, float peak, bool fade_out = true);

// A frequency in Hz from a MIDI note number (69 = A4 = 440 Hz).
double note(double midi);

} // namespace window::synth

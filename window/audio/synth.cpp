// Noise, oscillators, filters and envelopes for the sound bank.
#include "window/audio/synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace window::synth {

namespace {

constexpr int table_size = 4096;

const std::array<float, table_size + 1>& sine_table() {
    static const auto table = [] {
        std::array<float, table_size + 1> t{};
        for (int i = 0; i <= table_size; ++i)
            t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / table_size));
        return t;
    }();
    return table;
}

} // namespace

float Noise::next() { return unit() * 2.0f - 1.0f; }

float Noise::unit() {
    // A xorshift step: a nonzero state never becomes zero, while zero would stay zero for good,
    // which is why the constructor replaces a zero seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the result stays below 1.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

float sine(double cycles) {
    const auto& table = sine_table();
    const double wrapped = cycles - std::floor(cycles);
    const double index = wrapped * table_size;
    // A tiny negative phase can round to exactly 1 when wrapped, giving index 4096. The min then
    // picks entry 4095 with t = 1, which reads the last entry and stays inside the table.
    const int i = std::min(static_cast<int>(index), table_size - 1);
    const float t = static_cast<float>(index - i);
    return table[i] + (table[i + 1] - table[i]) * t;
}

double Phase::advance(double frequency, int rate) {
    cycles_ += frequency / rate;
    // Kept small so the phase stays precise over long clips.
    if (cycles_ >= 1.0) cycles_ -= std::floor(cycles_);
    return cycles_;
}

Rotor::Rotor(double frequency, int rate)
    : step_s_(std::sin(2.0 * std::numbers::pi * frequency / rate)), step_c_(std::cos(2.0 * std::numbers::pi * frequency / rate)) {}

void Rotor::advance() {
    // Turns the vector by the angle-sum formulas. The new sine waits in s because the cosine line
    // still needs the old one.
    const double s = s_ * step_c_ + c_ * step_s_;
    c_ = c_ * step_c_ - s_ * step_s_;
    s_ = s;
}

void OnePole::set_cutoff(float cutoff, int rate) {
    // Keeps the cutoff above zero and just under half the sample rate. The filter's state is left
    // alone, so the cutoff can be moved while a sound runs.
    const float clamped = std::clamp(cutoff, 1.0f, rate * 0.49f);
    coefficient_ = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * clamped / static_cast<float>(rate));
}

float OnePole::lowpass(float in) {
    state_ += coefficient_ * (in - state_);
    return state_;
}

void BandPass::set(float centre, float q, int rate) {
    const float w = 2.0f * std::numbers::pi_v<float> * std::clamp(centre, 10.0f, rate * 0.45f) / static_cast<float>(rate);
    const float alpha = std::sin(w) / (2.0f * std::max(q, 0.1f));
    // Every coefficient is divided by a0, so process needs no division. The weight of the previous
    // input is zero in this filter, hence no b1_.
    const float a0 = 1.0f + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2.0f * std::cos(w) / a0;
    a2_ = (1.0f - alpha) / a0;
}

float BandPass::process(float in) {
    const float out = b0_ * in + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older values must be shifted first, or x1_ and y1_ would be overwritten before they are
    // saved.
    x2_ = x1_;
    x1_ = in;
    y2_ = y1_;
    y1_ = out;
    return out;
}

float decay(double t, double tau) { return t < 0 ? 0.0f : static_cast<float>(std::exp(-t / tau)); }

Decay::Decay(double tau, int rate) : factor_(static_cast<float>(std::exp(-1.0 / (tau * rate)))) {}

float Decay::next() {
    // Returns the level from before the step, so the first call gives 1. With tau 0.03 at 24000 Hz
    // the level falls to 1/e after 720 calls.
    const float now = level_;
    level_ *= factor_;
    return now;
}

float smooth_step(double x) {
    if (x <= 0) return 0.0f;
    if (x >= 1) return 1.0f;
    return 0.5f - 0.5f * sine(0.5 * x + 0.25);
}

float attack_decay(double t, double attack, double tau) {
    if (t < 0) return 0.0f;
    // An attack of 0 never reaches this division, since t is at least 0 here.
    if (t < attack) return static_cast<float>(t / attack);
    return decay(t - attack, tau);
}

Clip mono(double seconds, int rate) {
    Clip clip;
    clip.rate = rate;
    clip.channels = 1;
    clip.samples.assign(static_cast<std::size_t>(std::max(seconds, 0.0) * rate), 0.0f);
    return clip;
}

Clip stereo(double seconds, int rate) {
    Clip clip;
    clip.rate = rate;
    clip.channels = 2;
    // The frame count is truncated before doubling, so the samples always form whole stereo pairs.
    clip.samples.assign(static_cast<std::size_t>(std::max(seconds, 0.0) * rate) * 2, 0.0f);
    return clip;
}

void finish(Clip& clip, float peak, bool fade_out) {
    if (fade_out) {
        const int fade = std::min(clip.frames(), clip.rate / 200);
        const int start = clip.frames() - fade;
        for (int i = 0; i < fade; ++i)
            for (int c = 0; c < clip.channels; ++c)
                clip.samples[static_cast<std::size_t>(start + i) * clip.channels + c] *= 1.0f - static_cast<float>(i + 1) / fade;
    }
    float loudest = 0;
    for (float s : clip.samples)
        loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0) return;
    const float scale = peak / loudest;
    for (float& s : clip.samples)
        s *= scale;
}

double note(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

} // namespace window::synth

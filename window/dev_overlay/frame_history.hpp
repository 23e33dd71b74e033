// The last few seconds of frames as the overlay graphs them: each frame's time, and how much of
// it the simulation, the 3D pass and the UI pass took on the CPU.
#pragma once

#include <array>
#include <cstddef>

namespace window {

struct FrameSample {
    float frame_ms = 0;
    float simulation_ms = 0;
    float scene_ms = 0;
    float ui_ms = 0;
    int draw_calls = 0;
};

class FrameHistory {
public:
    static constexpr std::size_t kept = 240;

    void add(const FrameSample& sample);
    std::size_t size() const { return count_ < kept ? count_ : kept; }
    // The ring's frame times as a graph reads them, a sample apart in memory.
    struct FrameTimes {
        const FrameSample* samples;
        float operator[](std::size_t i) const { return samples[i].frame_ms; }
        const float* first() const { return &samples->frame_ms; }
        static constexpr int stride = static_cast<int>(sizeof(FrameSample));
    };
    FrameTimes frame_ms() const { return {samples_.data()}; }
    // Where the oldest of them is.
    std::size_t oldest() const { return count_ < kept ? 0 : count_ % kept; }
    // Means over the frames kept.
    FrameSample mean() const;
    float slowest_ms() const;

private:
    std::array<FrameSample, kept> samples_{};
    std::size_t count_ = 0;
};

} // namespace window

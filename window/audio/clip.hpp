// A synthesized sound held in memory: samples at their own rate, mono or interleaved stereo.
#pragma once

#include <vector>

namespace window {

struct Clip {
    std::vector<float> samples;
    int channels = 1;
    int rate = 48000;

    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
};

} // namespace window

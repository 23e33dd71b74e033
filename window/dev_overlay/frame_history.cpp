// The ring of frame samples and its means.
#include "window/dev_overlay/frame_history.hpp"

#include <algorithm>

namespace window {

void FrameHistory::add(const FrameSample& sample) {
    samples_[count_ % kept] = sample;
    ++count_;
}

FrameSample FrameHistory::mean() const {
    const std::size_t n = size();
    if (n == 0) return {};
    FrameSample sum;
    long long draw_calls = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum.frame_ms += samples_[i].frame_ms;
        sum.simulation_ms += samples_[i].simulation_ms;
        sum.scene_ms += samples_[i].scene_ms;
        sum.ui_ms += samples_[i].ui_ms;
        draw_calls += samples_[i].draw_calls;
    }
    const auto count = static_cast<float>(n);
    return {sum.frame_ms / count, sum.simulation_ms / count, sum.scene_ms / count, sum.ui_ms / count,
            static_cast<int>(draw_calls / static_cast<long long>(n))};
}

float FrameHistory::slowest_ms() const {
    const std::size_t n = size();
    float slowest = 0;
    for (std::size_t i = 0; i < n; ++i)
        slowest = std::max(slowest, samples_[i].frame_ms);
    return slowest;
}

} // namespace window

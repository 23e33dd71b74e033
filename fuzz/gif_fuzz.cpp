// libFuzzer target: any bytes through the GIF decoder, record by record as the player reads
// them; a crash, a sanitizer report or a frame that breaks the decoder's own limits stops the run.
#include "platform/gif_decoder.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
// Small limits, so the fuzzer spends its time on the records and not on huge canvases.
platform::GifLimits fuzz_limits() {
    platform::GifLimits limits;
    limits.max_width = 256;
    limits.max_height = 256;
    limits.max_frames = 64;
    limits.max_total_bytes = 8u * 1024 * 1024;
    return limits;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::GifLimits limits = fuzz_limits();
    platform::GifDecoder decoder(std::vector<std::uint8_t>(data, data + size), limits);
    for (;;) {
        const auto progress = decoder.next();
        if (progress == platform::GifDecoder::Progress::failed) {
            if (decoder.error().empty()) std::abort();
            return 0;
        }
        if (progress == platform::GifDecoder::Progress::finished) break;
        if (decoder.frames_decoded() > static_cast<std::size_t>(limits.max_frames)) std::abort();
    }
    const platform::GifAnimation animation = decoder.take_animation();
    if (animation.width > limits.max_width || animation.height > limits.max_height) std::abort();
    for (const auto& frame : animation.frames) {
        if (!frame.picture || frame.picture->width != animation.width || frame.picture->height != animation.height) std::abort();
        if (frame.picture->pixels.size() != static_cast<std::size_t>(animation.width) * animation.height * 4) std::abort();
        if (!(frame.delay_seconds > 0)) std::abort();
    }
    return 0;
}

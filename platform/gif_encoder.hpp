// Writing palette animations as GIF files (giflib), for generated promotion art and test pictures.
#pragma once

#include "platform/outcome.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

// What the viewer does with a frame's rectangle before drawing the next one.
enum class GifDisposal { unspecified = 0, keep = 1, background = 2, previous = 3 };

struct GifIndexedFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices; // width × height palette indices, rows top to bottom
    double delay_seconds = 0.1;
    GifDisposal disposal = GifDisposal::unspecified;
    int transparent_index = -1;
};

struct GifIndexedAnimation {
    int width = 0;
    int height = 0;
    std::vector<std::array<std::uint8_t, 3>> palette; // 1 to 256 colours
    std::vector<GifIndexedFrame> frames;
    int loop_count = 0; // 0 repeats forever
};

Outcome<std::vector<std::uint8_t>> encode_gif(const GifIndexedAnimation& animation);

} // namespace platform

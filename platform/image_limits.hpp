// Bounds on pictures from outside the game, checked from the header before any pixel is decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct ImageLimits {
    int max_width = 4096;
    int max_height = 4096;
    // Width × height × 4, the RGBA8 buffer the picture turns into.
    std::size_t max_decoded_bytes = 64u * 1024 * 1024;
    // The largest file load_image_file reads at all.
    std::size_t max_file_bytes = 16u * 1024 * 1024;
};

// Why a picture of this size is refused, or empty when it is within the limits.
std::string image_size_problem(std::uint64_t width, std::uint64_t height, const ImageLimits& limits);

} // namespace platform

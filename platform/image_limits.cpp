// The size check shared by the picture decoders.
#include "platform/image_limits.hpp"

namespace platform {

std::string image_size_problem(std::uint64_t width, std::uint64_t height, const ImageLimits& limits) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width == 0 || height == 0) return "the picture claims a size of " + size + " pixels";
    if (width > static_cast<std::uint64_t>(limits.max_width) || height > static_cast<std::uint64_t>(limits.max_height))
        return "the picture is " + size + " pixels; at most " + std::to_string(limits.max_width) + " x " +
               std::to_string(limits.max_height) + " are accepted";
    // Both factors are at most 2^32 here, so the product fits.
    const std::uint64_t bytes = width * height * 4;
    if (bytes > limits.max_decoded_bytes)
        return "the picture is " + size + " pixels, " + std::to_string(bytes) + " bytes decoded; at most " +
               std::to_string(limits.max_decoded_bytes) + " bytes are accepted";
    return {};
}

} // namespace platform

// JPEG pictures (libturbojpeg) into textures.
#pragma once

#include "engine/texture.hpp"
#include "platform/image_limits.hpp"
#include "platform/outcome.hpp"

#include <cstdint>
#include <span>

namespace platform {

bool looks_like_jpeg(std::span<const std::uint8_t> bytes);

// Baseline or progressive JPEG into opaque RGBA8. A file the decoder has to guess at
// (truncated, damaged) is refused rather than shown half grey.
Outcome<engine::Texture> decode_jpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

} // namespace platform

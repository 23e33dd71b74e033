// PNG in and out (libspng): downloaded promotion pictures into textures, textures into
// PNG bytes for screenshots and generated art.
#pragma once

#include "engine/texture.hpp"
#include "platform/image_limits.hpp"
#include "platform/outcome.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

bool looks_like_png(std::span<const std::uint8_t> bytes);

// Any PNG colour type and depth, turned into RGBA8 (transparency chunks applied).
Outcome<engine::Texture> decode_png(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

// A PNG of the whole texture: RGB when every pixel is opaque, RGBA otherwise.
Outcome<std::vector<std::uint8_t>> encode_png(const engine::Texture& texture);

} // namespace platform

// Still pictures by content, not by file name: the promotion cache keeps whatever bytes
// were downloaded, so a ".png" file may hold a JPEG.
#pragma once

#include "engine/texture.hpp"
#include "platform/image_limits.hpp"
#include "platform/outcome.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace platform {

// PNG or JPEG, told apart by their first bytes.
Outcome<engine::Texture> decode_image(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

// A whole file, refused without reading when it is larger than `max_bytes`. The error
// says what is wrong with the file; the caller names it.
Outcome<std::vector<std::uint8_t>> read_file_bytes(const std::filesystem::path& path, std::size_t max_bytes);

// Reads and decodes a picture file; the error names the file.
Outcome<engine::Texture> load_image_file(const std::filesystem::path& path, const ImageLimits& limits = {});

// A decoded picture as a sprite over its own texture.
Outcome<engine::Sprite> load_sprite_file(const std::filesystem::path& path, engine::Vec2 pivot = {0.5f, 0.5f},
                                         float pixels_per_unit = 100.0f, const ImageLimits& limits = {});

} // namespace platform

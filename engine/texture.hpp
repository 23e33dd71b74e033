// Pictures made at run time: an RGBA8 pixel buffer and a sprite over part of one.
#pragma once

#include "engine/math.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Rows run top to bottom, four bytes a pixel (r, g, b, a, not premultiplied). The window
// build uploads it to the GPU when it is first drawn; nothing here knows of GL.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Texture() = default;
    Texture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}

    std::size_t byte_size() const { return pixels.size(); }
    std::uint8_t* pixel(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* pixel(int x, int y) const { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// A sprite shares its texture; `pivot` is the anchor within `rect` (0..1, (0.5, 0.5) the
// centre) and `pixels_per_unit` turns pixels into world or canvas units.
struct Sprite {
    std::shared_ptr<const Texture> texture;
    PixelRect rect;
    Vec2 pivot{0.5f, 0.5f};
    float pixels_per_unit = 100.0f;

    Vec2 size_in_units() const { return Vec2(rect.width, rect.height) / pixels_per_unit; }
};

// A sprite over the whole texture.
inline Sprite make_sprite(std::shared_ptr<const Texture> texture, Vec2 pivot = {0.5f, 0.5f}, float pixels_per_unit = 100.0f) {
    const PixelRect whole{0, 0, texture ? texture->width : 0, texture ? texture->height : 0};
    return Sprite{std::move(texture), whole, pivot, pixels_per_unit};
}

} // namespace engine

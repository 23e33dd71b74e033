// Glyph bitmaps of every size in use, rasterised on first use into one GL texture.
#pragma once

#include "window/ui/ui_batch.hpp"

#include <unordered_map>

namespace window {

class Font;

struct AtlasGlyph {
    UvBox uv;
    int width = 0;
    int height = 0;
    int offset_x = 0;
    int offset_y = 0;
};

class GlyphAtlas {
public:
    static constexpr int side = 2048;

    explicit GlyphAtlas(const Font& font);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Starts over when the atlas is nearly full, so a frame rarely runs out mid-way.
    void begin_frame();
    const AtlasGlyph& glyph(char32_t code, int pixel_size);
    unsigned texture() const { return texture_; }

private:
    void clear();

    const Font& font_;
    unsigned texture_ = 0;
    int shelf_x_ = 1;
    int shelf_y_ = 1;
    int shelf_height_ = 0;
    std::unordered_map<unsigned long long, AtlasGlyph> glyphs_;
};

} // namespace window

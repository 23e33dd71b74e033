// Shelf packing of glyph bitmaps into the UI's glyph texture.
#include "window/ui/glyph_atlas.hpp"

#include "window/gl.hpp"
#include "window/ui/font.hpp"

#include <algorithm>
#include <vector>

namespace window {

namespace {

// Keeps rasterised glyphs in one square texture and remembers where each lies. A glyph asked for
// the first time is drawn by the font, placed to the right of the last one on the current shelf,
// or on a new shelf below, and uploaded; later requests are answered from the map. When room runs
// out the map and the shelf position start over, which ends references handed out earlier.
unsigned long long key_of(char32_t code, int pixel_size) {
    // The size sits above the 32 bits of the code point, so one character at two sizes gives two
    // entries.
    return (static_cast<unsigned long long>(pixel_size) << 32) | static_cast<unsigned long long>(code);
}

} // namespace

GlyphAtlas::GlyphAtlas(const Font& font) : font_(font) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const std::vector<std::uint8_t> empty(static_cast<std::size_t>(side) * side, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

GlyphAtlas::~GlyphAtlas() { glDeleteTextures(1, &texture_); }

void GlyphAtlas::begin_frame() {
    // The limit is row 1792 of 2048. Call this before the frame's first glyph, because clearing
    // lets new glyphs overwrite old places.
    if (shelf_y_ > side * 7 / 8) clear();
}

// Forgets the places but leaves the texture's pixels, which later uploads overwrite.
void GlyphAtlas::clear() {
    glyphs_.clear();
    shelf_x_ = 1;
    shelf_y_ = 1;
    shelf_height_ = 0;
}

const AtlasGlyph& GlyphAtlas::glyph(char32_t code, int pixel_size) {
    const auto key = key_of(code, pixel_size);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    const GlyphBitmap bitmap = font_.rasterize(code, static_cast<float>(pixel_size));
    const int w = std::min(bitmap.width, side - 2);
    const int h = std::min(bitmap.height, side - 2);
    if (shelf_x_ + w + 1 > side) {
        shelf_x_ = 1;
        shelf_y_ += shelf_height_ + 1;
        shelf_height_ = 0;
    }
    if (shelf_y_ + h + 1 > side) clear();
    AtlasGlyph glyph;
    glyph.width = w;
    glyph.height = h;
    glyph.offset_x = bitmap.offset_x;
    glyph.offset_y = bitmap.offset_y;
    if (w > 0 && h > 0) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, bitmap.width);
        glTexSubImage2D(GL_TEXTURE_2D, 0, shelf_x_, shelf_y_, w, h, GL_RED, GL_UNSIGNED_BYTE, bitmap.coverage.data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        const float s = static_cast<float>(side);
        glyph.uv = {static_cast<float>(shelf_x_) / s, static_cast<float>(shelf_y_) / s, static_cast<float>(shelf_x_ + w) / s,
                    static_cast<float>(shelf_y_ + h) / s};
        shelf_x_ += w + 1;
        shelf_height_ = std::max(shelf_height_, h);
    }
    return glyphs_.emplace(key, glyph).first->second;
}

} // namespace window

// A TrueType font read with stb_truetype: metrics for measuring text and glyph bitmaps for the atlas.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace window {

struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int offset_x = 0;                   // from the pen position to the bitmap's left edge, pixels
    int offset_y = 0;                   // from the baseline to the bitmap's top edge, pixels, down positive
    std::vector<std::uint8_t> coverage; // width x height, rows top to bottom
};

class Font {
public:
    // Throws std::runtime_error naming the file when it cannot be read or is no font.
    explicit Font(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // A font size is the height of the em square in pixels, as scene font sizes are.
    float ascent(float pixel_size) const;
    float descent(float pixel_size) const; // negative: below the baseline
    float line_height(float pixel_size) const;
    // The code point drawn for `code`: itself, or a stand-in the font has when it lacks it.
    char32_t drawable(char32_t code) const;
    float advance(char32_t code, float pixel_size) const;
    float kerning(char32_t left, char32_t right, float pixel_size) const;
    GlyphBitmap rasterize(char32_t code, float pixel_size) const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

} // namespace window

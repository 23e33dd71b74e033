// stb_truetype behind the Font interface; the only file that sees stb.
#include "window/ui/font.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

namespace window {

// Loads a font file into memory and answers metrics and bitmaps from it through stb_truetype. Font
// units are turned into pixels by one scale per requested size, and code points become glyph
// indices through a cache shared by measuring and drawing. Advance, kerning and rasterising all
// replace a missing character in the same way, so measured text matches what is drawn.
struct Font::Data {
    std::vector<unsigned char> bytes;
    // Points into `bytes` rather than copying them, so the bytes must stay unchanged as long as
    // the font is in use.
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int line_gap = 0;
    // Glyph lookups dominate measuring; a text is measured every frame.
    mutable std::unordered_map<char32_t, int> glyphs;

    // Index 0 means that the font lacks the character; that answer is cached as well.
    int glyph(char32_t code) const {
        if (auto it = glyphs.find(code); it != glyphs.end()) return it->second;
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(code));
        glyphs.emplace(code, index);
        return index;
    }
    // With an em of 2048 units, a size of 32 pixels gives a scale of 1/64.
    float scale(float pixel_size) const { return stbtt_ScaleForMappingEmToPixels(&info, pixel_size); }
};

Font::Font(const std::filesystem::path& file) : data_(std::make_unique<Data>()) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("the UI font " + file.string() + " cannot be read");
    data_->bytes.assign(std::istreambuf_iterator<char>(in), {});
    const int offset = stbtt_GetFontOffsetForIndex(data_->bytes.data(), 0);
    if (data_->bytes.size() < 12 || offset < 0 || !stbtt_InitFont(&data_->info, data_->bytes.data(), offset))
        throw std::runtime_error("the UI font " + file.string() + " is not a TrueType font");
    // These come in unscaled font units, so one reading serves every size.
    stbtt_GetFontVMetrics(&data_->info, &data_->ascent, &data_->descent, &data_->line_gap);
}

Font::~Font() = default;

float Font::ascent(float pixel_size) const { return static_cast<float>(data_->ascent) * data_->scale(pixel_size); }

float Font::descent(float pixel_size) const { return static_cast<float>(data_->descent) * data_->scale(pixel_size); }

float Font::line_height(float pixel_size) const {
    // Descent is negative, so subtracting it adds: 1900 - (-500) + 0 is 2400 units, or 37.5 pixels
    // at a scale of 1/64.
    return static_cast<float>(data_->ascent - data_->descent + data_->line_gap) * data_->scale(pixel_size);
}

// Tries the character, then U+FFFD, then settles for a question mark without checking for it.
char32_t Font::drawable(char32_t code) const {
    if (data_->glyph(code) != 0) return code;
    if (data_->glyph(0xFFFD) != 0) return 0xFFFD;
    return U'?';
}

float Font::advance(char32_t code, float pixel_size) const {
    int advance = 0;
    int bearing = 0;
    // stb hands out the bearing together with the advance; the advance alone is used.
    stbtt_GetGlyphHMetrics(&data_->info, data_->glyph(drawable(code)), &advance, &bearing);
    return static_cast<float>(advance) * data_->scale(pixel_size);
}

float Font::kerning(char32_t left, char32_t right, float pixel_size) const {
    // The pair is looked up after replacement, as those are the glyphs that stand side by side.
    const int k = stbtt_GetGlyphKernAdvance(&data_->info, data_->glyph(drawable(left)), data_->glyph(drawable(right)));
    return static_cast<float>(k) * data_->scale(pixel_size);
}

GlyphBitmap Font::rasterize(char32_t code, float pixel_size) const {
    const int glyph = data_->glyph(drawable(code));
    const float scale = data_->scale(pixel_size);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is relative to the pen on the baseline with y growing downwards, so y0 is negative
    // for a glyph rising above it.
    stbtt_GetGlyphBitmapBox(&data_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    GlyphBitmap bitmap;
    bitmap.width = std::max(0, x1 - x0);
    bitmap.height = std::max(0, y1 - y0);
    bitmap.offset_x = x0;
    bitmap.offset_y = y0;
    bitmap.coverage.assign(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height), 0);
    // A space has an empty box: it keeps its zero size and nothing is rasterised.
    if (bitmap.width > 0 && bitmap.height > 0)
        stbtt_MakeGlyphBitmap(&data_->info, bitmap.coverage.data(), bitmap.width, bitmap.height, bitmap.width, scale, scale, glyph);
    return bitmap;
}

} // namespace window

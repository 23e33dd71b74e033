// Glyph quads: rasterised at the nearest whole pixel size and scaled the rest of the way.
#include "window/ui/text_painter.hpp"

#include "window/ui/font.hpp"
#include "window/ui/glyph_atlas.hpp"
#include "window/ui/ui_batch.hpp"

#include <algorithm>
#include <cmath>

namespace window {

namespace {

// Places laid-out lines in a box and queues a textured quad for each glyph that has pixels.
// label() first shrinks its text to fit, then goes through block(), which draws a shadow under
// light colours before the text itself; glyphs() does the placing for both passes. Glyphs come
// from the atlas at whole pixel sizes up to this limit, and larger text is stretched from it.
constexpr int largest_raster = 256;

float luminance(engine::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

} // namespace

void TextPainter::block(const TextBlock& text, const engine::LayoutBox& box, engine::TextAlign align, engine::Color colour) {
    if (text.lines.empty() || text.pixel_size < 1 || colour.a <= 0) return;
    if (luminance(colour) > 0.5f) {
        // At 36 pixels the shadow sits 2 pixels right and down; from 18 pixels downwards it stays
        // at 1.
        const float offset = std::max(1.0f, text.pixel_size / 18);
        glyphs(text, box, align, {0, 0, 0, 0.6f * colour.a}, {offset, offset});
    }
    glyphs(text, box, align, colour, {0, 0});
}

void TextPainter::label(std::string_view utf8, const engine::LayoutBox& box, float pixel_size, engine::Color colour,
                        engine::TextAlign align) {
    if (utf8.empty()) return;
    block(fit_text(font_, utf8, pixel_size, box.width(), box.height(), 0.5f), box, align, colour);
}

void TextPainter::glyphs(const TextBlock& text, const engine::LayoutBox& box, engine::TextAlign align, engine::Color colour,
                         engine::Vec2 shift) {
    const int raster = std::clamp(static_cast<int>(std::lround(text.pixel_size)), 1, largest_raster);
    // Text of 20.4 pixels uses the 20-pixel raster stretched by 1.02.
    const float stretch = text.pixel_size / static_cast<float>(raster);
    const float top = std::round(box.centre().y - text.height() / 2);
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const TextLine& line = text.lines[i];
        float pen = box.centre().x - line.width / 2;
        if (align == engine::TextAlign::left) pen = box.left;
        if (align == engine::TextAlign::right) pen = box.right - line.width;
        pen = std::round(pen) + shift.x;
        const float baseline = top + std::round(text.ascent + text.line_height * static_cast<float>(i)) + shift.y;
        for (std::size_t k = 0; k < line.glyphs.size(); ++k) {
            const char32_t code = line.glyphs[k];
            // Only the picture goes through drawable(); the pen below moves by the original code
            // at the unrounded size, as in measure_line(), so the drawn line matches its stored
            // width.
            const AtlasGlyph& g = atlas_.glyph(font_.drawable(code), raster);
            // A glyph without pixels, such as a space, gets no quad, yet the pen still moves past
            // it.
            if (g.width > 0 && g.height > 0) {
                engine::LayoutBox quad;
                quad.left = pen + static_cast<float>(g.offset_x) * stretch;
                quad.top = baseline + static_cast<float>(g.offset_y) * stretch;
                quad.right = quad.left + static_cast<float>(g.width) * stretch;
                quad.bottom = quad.top + static_cast<float>(g.height) * stretch;
                batch_.coverage(quad, colour, atlas_.texture(), g.uv);
            }
            pen += font_.advance(code, text.pixel_size);
            if (k + 1 < line.glyphs.size()) pen += font_.kerning(code, line.glyphs[k + 1], text.pixel_size);
        }
    }
}

} // namespace window

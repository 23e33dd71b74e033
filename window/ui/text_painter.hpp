// Draws laid-out text blocks as glyph quads from the atlas.
#pragma once

#include "engine/math.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_layout.hpp"
#include "window/ui/text_layout.hpp"

#include <string_view>

namespace window {

class Font;
class GlyphAtlas;
class UiBatch;

class TextPainter {
public:
    TextPainter(const Font& font, GlyphAtlas& atlas, UiBatch& batch) : font_(font), atlas_(atlas), batch_(batch) {}

    const Font& font() const { return font_; }
    // The block centred down `box` and placed across it by `align`; light texts get a soft
    // shadow so they read over the 3D view.
    void block(const TextBlock& text, const engine::LayoutBox& box, engine::TextAlign align, engine::Color colour);
    // `utf8` shrunk to fit `box` when it must, centred.
    void label(std::string_view utf8, const engine::LayoutBox& box, float pixel_size, engine::Color colour,
               engine::TextAlign align = engine::TextAlign::center);

private:
    void glyphs(const TextBlock& text, const engine::LayoutBox& box, engine::TextAlign align, engine::Color colour, engine::Vec2 shift);

    const Font& font_;
    GlyphAtlas& atlas_;
    UiBatch& batch_;
};

} // namespace window

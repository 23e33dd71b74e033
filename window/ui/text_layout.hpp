// Measuring and wrapping UI texts into lines that fit a width, in pixels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace window {

class Font;

struct TextLine {
    std::u32string glyphs;
    float width = 0;
};

struct TextBlock {
    std::vector<TextLine> lines;
    float pixel_size = 0;
    float line_height = 0;
    float ascent = 0;

    float width() const;
    float height() const { return line_height * static_cast<float>(lines.size()); }
};

// Pen travel across `glyphs`, kerning included.
float measure_line(const Font& font, std::u32string_view glyphs, float pixel_size);

// Breaks at '\n' and, when `max_width` > 0, between words so no line is wider than
// `max_width`; a word wider than that on its own is broken between letters. The spaces at a
// break are dropped, those inside a line kept.
TextBlock layout_text(const Font& font, std::string_view utf8, float pixel_size, float max_width);

// As layout_text, at the largest size down to `smallest_fraction` of `pixel_size` (in steps
// of a tenth) whose block is no taller than `max_height` and has no broken word.
TextBlock fit_text(const Font& font, std::string_view utf8, float pixel_size, float max_width, float max_height,
                   float smallest_fraction = 0.6f);

} // namespace window

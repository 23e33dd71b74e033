// Greedy word wrapping over the font's advances.
#include "window/ui/text_layout.hpp"

#include "window/ui/font.hpp"
#include "window/ui/utf8.hpp"

#include <algorithm>

namespace window {

namespace {

// Wraps UTF-8 text into lines that fit a width and shrinks it when asked. layout() decodes the
// text, cuts it at newlines and hands the paragraphs in order to one LineBreaker, which collects
// the finished lines until take() moves them out. fit_text() repeats that whole layout at smaller
// sizes, using the breaker's record of split words to judge a size. Widths come from
// measure_line(), so the wrapping and the stored line widths agree.
class LineBreaker {
public:
    LineBreaker(const Font& font, float pixel_size, float max_width) : font_(font), size_(pixel_size), max_width_(max_width) {}

    // The last push runs even when no word was found, so an empty paragraph still takes up a line:
    // a blank line between two words gives three lines, and an empty text gives one of width 0.
    void paragraph(std::u32string_view text) {
        std::u32string line;
        std::size_t i = 0;
        while (i < text.size()) {
            const std::size_t word_start = text.find_first_not_of(U' ', i);
            if (word_start == std::u32string_view::npos) break;
            std::size_t word_end = text.find(U' ', word_start);
            if (word_end == std::u32string_view::npos) word_end = text.size();
            const std::u32string_view word = text.substr(word_start, word_end - word_start);
            const std::u32string_view gap = text.substr(i, word_start - i);
            std::u32string candidate = line.empty() ? std::u32string(word) : line + std::u32string(gap) + std::u32string(word);
            if (fits(candidate)) {
                line = std::move(candidate);
            } else {
                // Goes out before break_long_word() pushes pieces of the next word, which keeps
                // the lines in reading order.
                if (!line.empty()) push(std::move(line));
                line = break_long_word(word);
            }
            i = word_end;
        }
        push(std::move(line));
    }

    bool broke_a_word() const { return broke_word_; }
    std::vector<TextLine> take() { return std::move(lines_); }

private:
    bool fits(std::u32string_view text) const { return max_width_ <= 0 || measure_line(font_, text, size_) <= max_width_; }

    // Pushes every full piece of `word` and returns the rest, which starts the next line.
    std::u32string break_long_word(std::u32string_view word) {
        std::u32string piece;
        for (char32_t c : word) {
            std::u32string longer = piece + c;
            // A piece takes its first letter untested, so a letter wider than the limit gets a
            // line to itself with no empty line before it. With letters 10 wide, no kerning and a
            // limit of 35, a word of ten letters pushes lines of 3, 3 and 3 and returns the last
            // letter.
            if (!piece.empty() && !fits(longer)) {
                push(std::move(piece));
                broke_word_ = true;
                piece = std::u32string(1, c);
            } else {
                piece = std::move(longer);
            }
        }
        return piece;
    }

    void push(std::u32string glyphs) {
        const float width = measure_line(font_, glyphs, size_);
        lines_.push_back({std::move(glyphs), width});
    }

    const Font& font_;
    float size_;
    float max_width_;
    bool broke_word_ = false;
    std::vector<TextLine> lines_;
};

TextBlock layout(const Font& font, std::string_view utf8, float pixel_size, float max_width, bool* broke_word) {
    TextBlock block;
    block.pixel_size = pixel_size;
    block.line_height = font.line_height(pixel_size);
    block.ascent = font.ascent(pixel_size);
    const std::u32string text = decode_utf8(utf8);
    LineBreaker breaker(font, pixel_size, max_width);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(U'\n', start);
        std::u32string_view paragraph =
            std::u32string_view(text).substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        // Drops the carriage return of a CRLF line end, which would otherwise be laid out as a
        // letter.
        if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.remove_suffix(1);
        breaker.paragraph(paragraph);
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    if (broke_word) *broke_word = breaker.broke_a_word();
    block.lines = breaker.take();
    return block;
}

} // namespace

float TextBlock::width() const {
    float widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, line.width);
    return widest;
}

// Kerning is added between neighbours, so the last glyph contributes its advance alone.
float measure_line(const Font& font, std::u32string_view glyphs, float pixel_size) {
    float pen = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        pen += font.advance(glyphs[i], pixel_size);
        if (i + 1 < glyphs.size()) pen += font.kerning(glyphs[i], glyphs[i + 1], pixel_size);
    }
    return pen;
}

TextBlock layout_text(const Font& font, std::string_view utf8, float pixel_size, float max_width) {
    return layout(font, utf8, pixel_size, max_width, nullptr);
}

// From 20 pixels with a fraction of 0.6 it tries 20, 18, 16, 14 and 12, and returns the block at
// 12 even if that still does not fit.
TextBlock fit_text(const Font& font, std::string_view utf8, float pixel_size, float max_width, float max_height, float smallest_fraction) {
    const float smallest = pixel_size * std::clamp(smallest_fraction, 0.05f, 1.0f);
    float size = pixel_size;
    while (true) {
        bool broke_word = false;
        TextBlock block = layout(font, utf8, size, max_width, &broke_word);
        const bool fits = !broke_word && (max_height <= 0 || block.height() <= max_height);
        const float smaller = size - pixel_size * 0.1f;
        // The small tolerance keeps the last step when repeated subtraction lands just under the
        // limit.
        if (fits || smaller < smallest - 1e-3f) return block;
        size = smaller;
    }
}

} // namespace window

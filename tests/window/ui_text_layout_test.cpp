// Measuring and wrapping texts with DejaVu Sans: its advances are 1303 units for every digit
// and 651 for a space on a 2048-unit em, so at 32 pixels a digit is 20.359 and a space 10.172.
#include "window/ui/font.hpp"
#include "window/ui/text_layout.hpp"
#include "window/ui/utf8.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The widths and heights expected below hold for this font file only, so another font in its place
// would fail nearly all the measuring tests.
const std::filesystem::path dejavu_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once for each suite built on this fixture, TextLayout and Wrapping, which share one
        // static pointer. With no font file it stays null and SetUp skips the tests.
        if (std::filesystem::exists(dejavu_sans)) font = new window::Font(dejavu_sans);
    }
    static void TearDownTestSuite() {
        delete font;
        // The pointer is reset because the next suite reads the same static; a stale value would
        // get past the null check in SetUp.
        font = nullptr;
    }
    void SetUp() override {
        // A skip in SetUp also keeps the test's body from running, so the bodies can dereference
        // font without a check.
        if (!font) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    }
    // Keeps just the characters of each line, so a test can compare a whole layout with one list
    // and check widths apart.
    static std::vector<std::u32string> lines_of(const window::TextBlock& block) {
        std::vector<std::u32string> lines;
        for (const auto& line : block.lines)
            lines.push_back(line.glyphs);
        return lines;
    }

    static window::Font* font;
};

window::Font* TextLayout::font = nullptr;

TEST_F(TextLayout, MeasuresByTheFontsAdvancesAndMetrics) {
    // Four digits: 4 * 1303 / 2048 * 32 = 81.4375.
    EXPECT_NEAR(window::measure_line(*font, U"0000", 32), 81.4375f, 1e-3f);
    EXPECT_NEAR(window::measure_line(*font, U"M", 32), 27.609f, 1e-3f);
    // The space counts as a glyph: 10.172 of the 27.953 is its advance, the rest is the two
    // letters.
    EXPECT_NEAR(window::measure_line(*font, U"i l", 32), 27.953f, 1e-3f);
    EXPECT_NEAR(window::measure_line(*font, U"", 32), 0.0f, 1e-6f);
    // The line height equals ascent less descent, 29.703 + 7.547; descent is negative because it
    // lies below the baseline.
    EXPECT_NEAR(font->line_height(32), 37.25f, 1e-3f);
    EXPECT_NEAR(font->ascent(32), 29.703f, 1e-3f);
    EXPECT_NEAR(font->descent(32), -7.547f, 1e-3f);
    EXPECT_NEAR(window::measure_line(*font, U"00", 64), 81.4375f, 1e-3f) << "twice the size, twice the width";
}

TEST_F(TextLayout, DrawsAStandInForWhatTheFontLacks) {
    EXPECT_EQ(font->drawable(U'A'), U'A');
    EXPECT_EQ(font->drawable(U'\u00E9'), U'\u00E9');
    // U+E000 is a private-use code point, which has no standard character.
    EXPECT_EQ(font->drawable(U'\uE000'), window::replacement_character);
}

struct WrapCase {
    const char* name;
    const char* text;
    // Zero means no limit: then lines end just at newlines.
    float max_width;
    std::vector<std::u32string> lines;
};

class Wrapping : public TextLayout, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(Wrapping, BreaksBetweenWordsWithinTheWidth) {
    const WrapCase& c = GetParam();
    // A word wider than the limit is broken between letters: at 45, "000" (61.08) gives "00" and
    // "0". The next "0" cannot join that rest, as "0 0" would take 50.89.
    const window::TextBlock block = window::layout_text(*font, c.text, 32, c.max_width);
    EXPECT_EQ(lines_of(block), c.lines);
    for (const auto& line : block.lines) {
        // A line of one glyph cannot be broken further, so it may be wider than the limit.
        if (c.max_width > 0 && line.glyphs.size() > 1) {
            EXPECT_LE(line.width, c.max_width);
        }
    }
    // Empty lines count at full height: "00\n\n00" is three lines, 111.75 high, and an empty text
    // is still one line of 37.25.
    EXPECT_NEAR(block.height(), 37.25f * static_cast<float>(c.lines.size()), 1e-3f);
}

// "00 00" is 91.61 pixels at 32, "00" 40.72.
INSTANTIATE_TEST_SUITE_P(Texts, Wrapping,
                         ::testing::Values(WrapCase{"no_width", "00 00 00", 0, {U"00 00 00"}},
                                           WrapCase{"two_words_fit", "00 00 00", 92, {U"00 00", U"00"}},
                                           WrapCase{"one_word_a_line", "00 00 00", 91, {U"00", U"00", U"00"}},
                                           WrapCase{"words_broken_between_letters", "000 0", 45, {U"00", U"0", U"0"}},
                                           WrapCase{"new_lines", "00\n\n00", 0, {U"00", U"", U"00"}},
                                           WrapCase{"spaces_inside_a_line_kept", "Gun 1  1000", 0, {U"Gun 1  1000"}},
                                           WrapCase{"spaces_at_a_break_dropped", "00    00", 60, {U"00", U"00"}},
                                           WrapCase{"empty", "", 100, {U""}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayout, LongerLinesAreMeasuredWithTheirInnerSpaces) {
    const window::TextBlock block = window::layout_text(*font, "00 00 00", 32, 0);
    ASSERT_EQ(block.lines.size(), 1u);
    // Six digits and two spaces: 122.156 + 20.344 = 142.5.
    EXPECT_NEAR(block.lines[0].width, 142.5f, 1e-2f);
    EXPECT_NEAR(block.width(), 142.5f, 1e-2f);
}

// At 32 pixels the text needs two lines (74.5 high) in a 92-wide box; one line of it fits a
// 40-high box only at 19.2 pixels, six tenths of the size.
TEST_F(TextLayout, FittingShrinksInTenthsUntilTheBlockFits) {
    const window::TextBlock roomy = window::fit_text(*font, "00 00 00", 32, 92, 80);
    EXPECT_FLOAT_EQ(roomy.pixel_size, 32);
    EXPECT_EQ(roomy.lines.size(), 2u);

    // At seven tenths the text is 99.75 wide and still needs two lines, 52.15 high. At six tenths
    // it is 85.5 wide and one line of 22.35 fits.
    const window::TextBlock tight = window::fit_text(*font, "00 00 00", 32, 92, 40);
    EXPECT_NEAR(tight.pixel_size, 19.2f, 1e-3f);
    EXPECT_EQ(lines_of(tight), (std::vector<std::u32string>{U"00 00 00"}));

    // The last argument is the smallest share of the size allowed. Even one line at 19.2 is 22.35
    // high, so the result overflows the 5-high box and is returned all the same.
    const window::TextBlock hopeless = window::fit_text(*font, "00 00 00", 32, 92, 5, 0.6f);
    EXPECT_NEAR(hopeless.pixel_size, 19.2f, 1e-3f) << "never below the smallest size";
}

TEST_F(TextLayout, AWordTooWideForTheBoxShrinksTheTextRatherThanBreak) {
    // The word is 81.44 wide at 32. Where layout_text would split it, fit_text goes on shrinking:
    // 73.29 at nine tenths is still too wide, 65.15 at eight tenths fits.
    const window::TextBlock block = window::fit_text(*font, "0000", 32, 70, 100);
    EXPECT_LT(block.pixel_size, 32);
    EXPECT_EQ(block.lines.size(), 1u);
    EXPECT_LE(block.lines[0].width, 70);
}

// Stands outside the fixture, so it runs on machines without DejaVu Sans too.
TEST(Font, NamesTheFileItCannotRead) {
    try {
        window::Font font("/nonexistent/NoSuchFont.ttf");
        FAIL() << "a missing font must be refused";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/NoSuchFont.ttf"), std::string::npos);
    }
}

struct Utf8Case {
    const char* name;
    // The stray byte's literal is written in two pieces because a hex escape takes in every hex
    // digit after it, and "b" is one.
    std::string bytes;
    std::u32string code_points;
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

// Each byte of a bad sequence gets its own U+FFFD: the overlong C0 80 gives two, and ED A0 80,
// which would be the surrogate U+D800, gives three.
TEST_P(Utf8, DecodesOrMarksEachBrokenByte) { EXPECT_EQ(window::decode_utf8(GetParam().bytes), GetParam().code_points); }

INSTANTIATE_TEST_SUITE_P(Texts, Utf8,
                         ::testing::Values(Utf8Case{"ascii", "Zombie 1", U"Zombie 1"}, Utf8Case{"two_bytes", "caf\xC3\xA9", U"caf\u00E9"},
                                           Utf8Case{"three_bytes", "\xE2\x96\xB6 Play", U"\u25B6 Play"},
                                           Utf8Case{"four_bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
                                           Utf8Case{"stray_byte",
                                                    "a\xFF"
                                                    "b",
                                                    U"a\uFFFDb"},
                                           Utf8Case{"overlong", "\xC0\x80", U"\uFFFD\uFFFD"},
                                           Utf8Case{"cut_short", "\xE2\x96", U"\uFFFD\uFFFD"},
                                           Utf8Case{"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

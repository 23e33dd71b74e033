// The frame as a picture: rows turned the engine's way up, and shrunk by averaging.
#include "window/frame_readback.hpp"

#include <gtest/gtest.h>

namespace {

// Each channel tests one thing: the first grows by 10 per row, the second alternates 0 and 200 by
// column, and the other two are constant. Heights up to 26 keep the row value within a byte.
engine::Texture striped(int width, int height) {
    engine::Texture t(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = t.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(y * 10);
            p[1] = static_cast<std::uint8_t>(x % 2 == 0 ? 0 : 200);
            p[2] = 7;
            p[3] = 255;
        }
    return t;
}

TEST(FrameReadback, FlippingPutsTheBottomRowOnTop) {
    engine::Texture t = striped(3, 5);
    window::flip_rows(t);
    // Row 4 of 5 held 4 * 10 = 40 and is now row 0. A second flip has to restore the original.
    EXPECT_EQ(t.pixel(0, 0)[0], 40);
    EXPECT_EQ(t.pixel(2, 4)[0], 0);
    EXPECT_EQ(t.pixel(1, 2)[0], 20) << "the middle row of an odd height stays";
    window::flip_rows(t);
    EXPECT_EQ(t.pixel(0, 0)[0], 0);
}

TEST(FrameReadback, ShrinkingAveragesThePixelsEachNewOneCovers) {
    const engine::Texture half = window::resized(striped(4, 4), 2, 2);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 2);
    // Each new pixel covers a 2 by 2 block. Columns 0 and 1 average to (0 + 200) / 2 = 100, rows 0
    // and 1 to (0 + 10) / 2 = 5, and rows 2 and 3 to (20 + 30) / 2 = 25.
    EXPECT_EQ(half.pixel(0, 0)[1], 100) << "a dark and a bright column make a middle grey";
    EXPECT_EQ(half.pixel(0, 0)[0], 5);
    EXPECT_EQ(half.pixel(1, 1)[0], 25);
    EXPECT_EQ(half.pixel(1, 1)[2], 7);
}

TEST(FrameReadback, ResizingToTheSameSizeChangesNothing) {
    const engine::Texture t = striped(5, 3);
    const engine::Texture same = window::resized(t, 5, 3);
    EXPECT_EQ(same.pixels, t.pixels);
}

} // namespace

// The settings' window size on a display: cut to the usable area with its frame, and centred on it.
#include "window/window_placement.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using window::ScreenRect;
using window::WindowFrame;

struct Placing {
    const char* name;
    menus::WindowSize wanted;
    ScreenRect usable;
    // The first number is the top edge: a frame of {30, 2, 2, 2} puts the inside at x 2, y 30 and
    // leaves 1276 by 688 of 1280 by 720.
    WindowFrame frame;
    ScreenRect placed; // the window's inside
};

class WindowPlacement : public ::testing::TestWithParam<Placing> {};

// Spare room is halved on each axis and added to the area's origin. On the second display x is
// 1920 + (1280 - 800) / 2 = 2160 and y is (1024 - 600) / 2 = 212. An axis that is too long is cut
// and starts at the area's edge.
TEST_P(WindowPlacement, FitsAndCentresTheWindowOnTheUsableArea) {
    const Placing& p = GetParam();
    EXPECT_EQ(window::place_window(p.wanted, p.usable, p.frame), p.placed);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, WindowPlacement,
    ::testing::Values(Placing{"fits_as_it_is", {1024, 768}, {0, 0, 1920, 1080}, {}, {448, 156, 1024, 768}},
                      Placing{"wider_and_taller_than_the_screen", {1366, 768}, {0, 0, 1280, 720}, {}, {0, 0, 1280, 720}},
                      Placing{"only_too_tall", {1024, 768}, {0, 0, 1280, 720}, {}, {128, 0, 1024, 720}},
                      Placing{"beside_a_panel_on_the_left", {1920, 1080}, {60, 0, 1860, 1080}, {}, {60, 0, 1860, 1080}},
                      Placing{"framed_by_a_title_bar", {1280, 720}, {0, 0, 1280, 720}, {30, 2, 2, 2}, {2, 30, 1276, 688}},
                      Placing{"on_a_second_display", {800, 600}, {1920, 0, 1280, 1024}, {}, {2160, 212, 800, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the size counts, not the origin: 1280 - 1 - 1 = 1278 and 688 - 28 - 1 = 659.
TEST(WindowRoom, IsTheUsableAreaLessTheFrame) {
    EXPECT_EQ(window::window_room({0, 32, 1280, 688}, {28, 1, 1, 1}), (menus::WindowSize{1278, 659}));
    EXPECT_EQ(window::window_room({0, 0, 1280, 720}, {}), (menus::WindowSize{1280, 720}));
}

} // namespace

// The developer overlay on a virtual display: F3 over the main menu draws its windows and F3
// takes them away again; in a mission it draws the collider and navigation lines into the scene.
#include "app/child_process.hpp"
#include "picture.hpp"
#include "virtual_display.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using test::Box;
using test::Picture;

// Dear ImGui's dark style: the title bar of the window in front, and a window's title text.
constexpr std::array<int, 3> active_title{41, 74, 122};
constexpr std::array<int, 3> white{255, 255, 255};
// The overlay's line colours for solid colliders and the navigation mesh.
constexpr std::array<int, 3> collider_green{51, 255, 77};
constexpr std::array<int, 3> nav_mesh_blue{51, 204, 255};

class DevOverlayPicture : public ::testing::TestWithParam<bool> {};

TEST_P(DevOverlayPicture, F3OpensItsWindowsAndClosesThemAndInAMissionDrawsTheViewsLines) {
    const std::optional<std::string> xvfb = test::VirtualDisplay::program();
    if (!xvfb) GTEST_SKIP() << "picture test skipped: Xvfb not installed";
    const bool gles = GetParam();
    const fs::path folder = fs::temp_directory_path() / ("zm-dev-overlay-test-" + std::to_string(::getpid()) + (gles ? "-es" : ""));
    fs::remove_all(folder);
    fs::create_directories(folder / "shots");
    const std::string script = test::read_whole_file(fs::path(ZM_SOURCE_DIR) / "tests/window/fixtures/dev_overlay_script.txt");
    std::ofstream(folder / "script.txt") << test::with_folder(script, folder / "shots");

    test::VirtualDisplay display(*xvfb);
    display.use_for_children();
    std::vector<std::string> arguments{"window",
                                       "--width",
                                       "1280",
                                       "--height",
                                       "720",
                                       "--remote",
                                       "showAds=false",
                                       "--data-dir",
                                       (folder / "data").string(),
                                       "--script",
                                       (folder / "script.txt").string()};
    if (gles) arguments.push_back("--gles");
    const auto result = test::run_runner(arguments);
    ASSERT_EQ(result.status, 0) << result.out << result.err;

    const Picture closed(folder / "shots/menu_closed.png");
    const Picture open(folder / "shots/menu_open.png");
    const Picture closed_again(folder / "shots/menu_closed_again.png");
    // The frame window's title bar at the top left, in front; the objects window's at the top right.
    const Box frame_title{14, 12, 386, 28}, objects_title{894, 12, 1266, 28};
    const int title_pixels = (frame_title.right - frame_title.left) * (frame_title.bottom - frame_title.top);
    EXPECT_GT(open.count_within(frame_title, active_title, 6), title_pixels / 2) << "the frame window's title bar is drawn";
    EXPECT_GT(open.count_within(objects_title, white, 40), 40) << "the objects window's title is written";
    for (const auto* shut : {&closed, &closed_again}) {
        EXPECT_LT(shut->count_within(frame_title, active_title, 6), 20) << "no overlay before F3, nor after the second";
        EXPECT_LT(shut->count_within(objects_title, white, 40), 5);
    }

    const Picture mission_closed(folder / "shots/mission_closed.png");
    const Picture mission_open(folder / "shots/mission_open.png");
    const Box whole{0, 0, 1280, 720};
    for (const auto& [colour, what] : {std::pair{collider_green, "collider outlines"}, {nav_mesh_blue, "navigation mesh edges"}}) {
        EXPECT_GT(mission_open.count_within(whole, colour, 30), 300) << what << " are drawn over the street";
        EXPECT_LT(mission_closed.count_within(whole, colour, 30), 30) << what << " only show with the overlay open";
    }
    if (!HasFailure()) fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Contexts, DevOverlayPicture, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "OpenGlEs" : "Desktop"; });

} // namespace

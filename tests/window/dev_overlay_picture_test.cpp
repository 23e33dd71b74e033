// The developer overlay on a virtual display: F3 over the main menu draws its windows and F3
// takes them away again; in a mission it draws the collider and navigation lines into the scene.
#include "app/child_process.hpp"
#include "platform/png_codec.hpp"
#include "virtual_display.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

engine::Texture read_png(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = platform::decode_png(bytes);
    if (!decoded) throw std::runtime_error(file.string() + ": " + decoded.error());
    return std::move(*decoded);
}

struct Area {
    int left, top, right, bottom;
};

// The area's pixels within `tolerance` of `wanted` in every channel.
int count_near(const engine::Texture& frame, const Area& area, std::array<int, 3> wanted, int tolerance) {
    int n = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, frame.height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, frame.width); ++x) {
            const std::uint8_t* p = frame.pixel(x, y);
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(p[c] - wanted[c]) <= tolerance;
            n += near;
        }
    return n;
}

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
    std::ifstream in(fs::path(ZM_SOURCE_DIR) / "tests/window/fixtures/dev_overlay_script.txt");
    std::stringstream script;
    script << in.rdbuf();
    std::string text = script.str();
    for (auto at = text.find("{shots}"); at != std::string::npos; at = text.find("{shots}", at))
        text.replace(at, 7, (folder / "shots").string());
    std::ofstream(folder / "script.txt") << text;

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

    const engine::Texture closed = read_png(folder / "shots/menu_closed.png");
    const engine::Texture open = read_png(folder / "shots/menu_open.png");
    const engine::Texture closed_again = read_png(folder / "shots/menu_closed_again.png");
    // The frame window's title bar at the top left, in front; the objects window's at the top right.
    const Area frame_title{14, 12, 386, 28}, objects_title{894, 12, 1266, 28};
    const int title_pixels = (frame_title.right - frame_title.left) * (frame_title.bottom - frame_title.top);
    EXPECT_GT(count_near(open, frame_title, active_title, 6), title_pixels / 2) << "the frame window's title bar is drawn";
    EXPECT_GT(count_near(open, objects_title, white, 40), 40) << "the objects window's title is written";
    for (const auto* shut : {&closed, &closed_again}) {
        EXPECT_LT(count_near(*shut, frame_title, active_title, 6), 20) << "no overlay before F3, nor after the second";
        EXPECT_LT(count_near(*shut, objects_title, white, 40), 5);
    }

    const engine::Texture mission_closed = read_png(folder / "shots/mission_closed.png");
    const engine::Texture mission_open = read_png(folder / "shots/mission_open.png");
    const Area whole{0, 0, 1280, 720};
    for (const auto& [colour, what] : {std::pair{collider_green, "collider outlines"}, {nav_mesh_blue, "navigation mesh edges"}}) {
        EXPECT_GT(count_near(mission_open, whole, colour, 30), 300) << what << " are drawn over the street";
        EXPECT_LT(count_near(mission_closed, whole, colour, 30), 30) << what << " only show with the overlay open";
    }
    if (!HasFailure()) fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Contexts, DevOverlayPicture, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "OpenGlEs" : "Desktop"; });

} // namespace

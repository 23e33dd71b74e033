// The window build on a virtual display played by touch alone: finger events put into the
// window's own event queue take a fresh install from the main menu into a mission, where two
// thumbs move, look and fire in the same second, a tap on FIRE is one shot, and the pause
// button and the pause panel's resume work by touch.
#include "app/child_process.hpp"
#include "virtual_display.hpp"
#include "window_reports.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using test::number;
using test::Report;
using test::reports_of;

double walked(const Report& from, const Report& to) {
    return std::hypot(number(to, "x") - number(from, "x"), number(to, "z") - number(from, "z"));
}

TEST(Touch, AMissionIsPlayedByFingersAlone) {
    const std::optional<std::string> xvfb = test::VirtualDisplay::program();
    if (!xvfb) GTEST_SKIP() << "skipped: Xvfb not installed";
    const fs::path folder = fs::temp_directory_path() / ("zm-touch-test-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "script.txt") << test::read_whole_file(fs::path(ZM_SOURCE_DIR) / "tests/window/fixtures/touch_script.txt");

    test::VirtualDisplay display(*xvfb);
    display.use_for_children();
    const auto result = test::run_runner({"window", "--width", "1280", "--height", "720", "--remote", "showAds=false", "--data-dir",
                                          (folder / "data").string(), "--script", (folder / "script.txt").string()});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    fs::remove_all(folder);

    const auto reports = reports_of(result.out);
    ASSERT_EQ(reports.size(), 6u) << result.out;
    const Report& in_play = reports[0];
    const Report& thumbs_down = reports[1];
    const Report& lifted = reports[2];
    const Report& after_tap = reports[3];
    const Report& paused = reports[4];
    const Report& resumed = reports[5];
    ASSERT_EQ(in_play.at("paused"), "no") << "the taps did not bring the mission up\n" << result.out;
    ASSERT_TRUE(in_play.count("magazine")) << "no mission after the taps\n" << result.out;

    // Under a second after the thumbs went down: the player walked, turned and fired.
    EXPECT_GT(walked(in_play, thumbs_down), 0.5) << "the joystick's thumb did not move the player\n" << result.out;
    EXPECT_GT(std::abs(number(thumbs_down, "yaw") - number(in_play, "yaw")), 5) << "the right thumb's drag did not look around\n"
                                                                                << result.out;
    EXPECT_LT(number(thumbs_down, "magazine"), number(in_play, "magazine")) << "FIRE held by a third finger fired no shot\n" << result.out;

    // Lifted, the thumbs drive nothing: the player stands, and one tap on FIRE is one shot.
    EXPECT_LT(walked(lifted, after_tap), 0.01) << "the joystick still steers after its thumb lifted\n" << result.out;
    EXPECT_EQ(number(after_tap, "magazine"), number(lifted, "magazine") - 1) << "a tap on FIRE is not one shot\n" << result.out;
    EXPECT_EQ(paused.at("paused"), "yes") << "a tap on the pause button did not pause\n" << result.out;
    EXPECT_EQ(resumed.at("paused"), "no") << "a tap on resume did not resume\n" << result.out;
    EXPECT_EQ(resumed.at("yaw"), after_tap.at("yaw")) << "the taps on pause and resume turned the view\n" << result.out;
}

} // namespace

// The window build on a virtual display, played through the pointer: a quick click fires in a
// mission, an ad that opens over the mission frees the pointer to click its close control (no
// Tab needed) and the mission takes the pointer back without a jump of the view, and a quick
// tap on the on-screen fire button fires.
#include "app/child_process.hpp"
#include "pointer_script.hpp"
#include "virtual_display.hpp"
#include "window_reports.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using test::number;
using test::reports_of;

TEST(MissionPointer, QuickClicksFireAndAnAdOverTheMissionClosesWithAClick) {
    const std::optional<std::string> xvfb = test::VirtualDisplay::program();
    if (!xvfb) GTEST_SKIP() << "skipped: Xvfb not installed";
    const fs::path folder = fs::temp_directory_path() / ("zm-pointer-test-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "script.txt") << test::pointer_script();

    test::VirtualDisplay display(*xvfb);
    display.use_for_children();
    const auto result = test::run_runner({"window", "--width", "1280", "--height", "720", "--data-dir", (folder / "data").string(),
                                          "--script", (folder / "script.txt").string()});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    fs::remove_all(folder);

    const auto reports = reports_of(result.out);
    ASSERT_EQ(reports.size(), 5u) << result.out;
    const auto& in_play = reports[0];
    const auto& after_click = reports[1];
    const auto& ad_up = reports[2];
    const auto& ad_closed = reports[3];
    const auto& after_tap = reports[4];
    ASSERT_EQ(in_play.at("pointer"), "locked") << result.out;
    ASSERT_EQ(in_play.at("ad"), "none") << "the menu's ad was not closed by its click\n" << result.out;
    EXPECT_EQ(number(after_click, "magazine"), number(in_play, "magazine") - 1) << "the quick click fired no shot\n" << result.out;
    ASSERT_EQ(ad_up.at("ad"), "up") << "no ad opened after the pause\n" << result.out;
    EXPECT_EQ(ad_up.at("pointer"), "free") << result.out;
    EXPECT_EQ(ad_closed.at("ad"), "none") << "a click on the close control left the ad up\n" << result.out;
    EXPECT_EQ(ad_closed.at("pointer"), "locked") << "the mission did not take the pointer back\n" << result.out;
    EXPECT_EQ(ad_closed.at("yaw"), after_click.at("yaw")) << "the view turned while the pointer was free\n" << result.out;
    EXPECT_EQ(after_tap.at("pointer"), "free") << result.out;
    EXPECT_EQ(number(after_tap, "magazine"), number(after_click, "magazine") - 1) << "the tap on FIRE fired no shot\n" << result.out;
}

} // namespace

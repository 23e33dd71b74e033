// A window run played with real input on a virtual display (clicks through the menus, a mission,
// an ad closed by its close control, a pause and resume), recorded, then played again headless:
// the replay ends with the digest the window's run ended with, and prints its screen report.
#include "app/child_process.hpp"
#include "pointer_script.hpp"
#include "virtual_display.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> report_lines(const std::string& out) {
    std::vector<std::string> lines;
    for (const std::string& line : test::lines_of(out))
        if (line.starts_with(" ") || line.starts_with("digest ")) lines.push_back(line);
    return lines;
}

TEST(WindowReplay, AWindowRunWithRealInputReplaysHeadlessToTheSameDigest) {
    const std::optional<std::string> xvfb = test::VirtualDisplay::program();
    if (!xvfb) GTEST_SKIP() << "skipped: Xvfb not installed";
    const fs::path folder = fs::temp_directory_path() / ("zm-window-replay-test-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "script.txt") << test::pointer_script();
    const fs::path recording = folder / "run.jsonl";

    test::VirtualDisplay display(*xvfb);
    display.use_for_children();
    const auto played = test::run_runner({"window", "--width", "1280", "--height", "720", "--data-dir", (folder / "data").string(),
                                          "--script", (folder / "script.txt").string(), "--record", recording.string()});
    ASSERT_EQ(played.status, 0) << played.out << played.err;
    ASSERT_NE(played.out.find("ad up"), std::string::npos) << "the run met no ad to close\n" << played.out;
    const auto replayed = test::run_runner({"replay", recording.string()});
    fs::remove_all(folder);

    ASSERT_EQ(replayed.status, 0) << replayed.out << replayed.err;
    EXPECT_NE(played.out.find("digest player -40.0 0.0 -40.0"), std::string::npos) << "the run did not reach the mission\n" << played.out;
    EXPECT_EQ(report_lines(replayed.out), report_lines(played.out));
}

} // namespace

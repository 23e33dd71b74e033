// A slice of the campaign run by the game executable: through the real menus and result
// screens, missions completed by script, with the cash and progress after every result.
#include "app/child_process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Compares whole lines, indentation included, so "cash 270" does not match "  cash 270 (shown
// ...)".
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The line `first` and the indented lines that follow it.
std::vector<std::string> block(const std::vector<std::string>& lines, const std::string& first) {
    auto it = std::find(lines.begin(), lines.end(), first);
    std::vector<std::string> out;
    // An empty block, so the comparison in the test fails and prints the lines it expected.
    if (it == lines.end()) return out;
    out.push_back(*it);
    // Two leading spaces mark a detail line. The block ends at the first line without them, or at
    // the end of the output.
    for (++it; it != lines.end() && it->starts_with("  "); ++it)
        out.push_back(*it);
    return out;
}

// The sums follow from the counts: 15 zombies at 10 pay 150, 12 at 10 pay 120, and the cash after
// both is 270. Each win opens one more level of mode 1, from 1-2 to 1-3, while mode 2 stays
// locked.
TEST(Campaign, TwoScriptedLevelsPayTheirTargetsAndOpenTheNextLevels) {
    const auto result = test::run_runner({"campaign", "--scripted", "--stop-after", "2"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = test::lines_of(result.out);
    EXPECT_EQ(block(lines, "result 1: mode 1 level 1 complete (scripted, 15 kills, 0 headshots)"),
              (std::vector<std::string>{
                  "result 1: mode 1 level 1 complete (scripted, 15 kills, 0 headshots)",
                  "  zombies \"15 x 10 150\"  headshots \"0 x 20 0\"  score \"150\"",
                  "  cash 150 (shown \"150\")  mode 1 levels 1-2  mode 2 locked",
                  "  press next (next)",
              }));
    // The first step in this block already picks the level, with no menu button pressed before it.
    EXPECT_EQ(block(lines, "mission: mode 1 level 2"),
              (std::vector<std::string>{
                  "mission: mode 1 level 2",
                  "  press level_2 (level_select 2)",
                  "  scripted: the mission is marked complete with 12 zombies left counted as killed, then level_end is loaded",
              }))
        << "next opens the main menu straight at the level selection";
    EXPECT_EQ(block(lines, "result 2: mode 1 level 2 complete (scripted, 12 kills, 0 headshots)"),
              (std::vector<std::string>{
                  "result 2: mode 1 level 2 complete (scripted, 12 kills, 0 headshots)",
                  "  zombies \"12 x 10 120\"  headshots \"0 x 20 0\"  score \"120\"",
                  "  cash 270 (shown \"270\")  mode 1 levels 1-3  mode 2 locked",
                  "  press next (next)",
              }));
    EXPECT_TRUE(has_line(lines, "mode 2 still locked"));
    // The run's own balance: the cash held at the end must equal what the result screens paid out.
    EXPECT_TRUE(has_line(lines, "cash 270 = the 270 paid in scores"));
    EXPECT_EQ(result.err, "");
}

// Both runs use the same data folder and stop after one mission, so what the second one knows of
// the first can only come from that folder.
TEST(Campaign, ASecondRunGoesOnFromTheSavedProgressAndCash) {
    const fs::path data = fs::temp_directory_path() / ("zm-campaign-test-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would make the first run start from old
    // progress.
    fs::remove_all(data);
    const auto first = test::run_runner({"campaign", "--scripted", "--stop-after", "1", "--data-dir", data.string()});
    ASSERT_EQ(first.status, 0) << first.err;
    const auto second = test::run_runner({"campaign", "--scripted", "--stop-after", "1", "--data-dir", data.string()});
    // Removed before the second status is asserted, because a failed ASSERT leaves the test at
    // once.
    fs::remove_all(data);
    ASSERT_EQ(second.status, 0) << second.err;
    const auto lines = test::lines_of(second.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].starts_with("campaign on the progress saved in ")) << lines[0];
    // Results are numbered from 1 in each run, but the level goes on from the save: the second
    // run's first result is level 2.
    EXPECT_TRUE(has_line(lines, "result 1: mode 1 level 2 complete (scripted, 12 kills, 0 headshots)"));
    // 150 from the first run plus 120 from the second. Without the saved cash this would be 120.
    EXPECT_TRUE(has_line(lines, "  cash 270 (shown \"270\")  mode 1 levels 1-3  mode 2 locked"));
}

} // namespace

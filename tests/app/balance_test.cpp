// The balance report: its numbers against what the autoplay prints for the same levels and
// seeds, and the sums per level on a hand-made table of runs.
#include "app/balance_figures.hpp"
#include "app/child_process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

app::RunRow run(int level, const std::string& outcome, double seconds, int kills, int headshots, int shots, double health = 100) {
    app::RunRow row;
    row.mode = 1;
    row.level = level;
    row.outcome = outcome;
    row.seconds = seconds;
    row.kills = kills;
    row.headshots = headshots;
    row.shots = shots;
    row.health = health;
    return row;
}

TEST(Balance, TheRowsOfTheReportAreTheRowsTheAutoplayPrintsForTheSameSeeds) {
    const fs::path out = fs::temp_directory_path() / ("zm-balance-test-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const auto balance = test::run_runner({"balance", "--only", "1:2", "--only", "2:1", "--seeds", "2", "--no-campaign", "--jobs", "2",
                                           "--charts-script", (out / "no_such_script.py").string(), "--out", out.string()});
    ASSERT_EQ(balance.status, 0) << balance.out << balance.err;
    EXPECT_NE(balance.err.find("2/2 levels done"), std::string::npos) << balance.err;

    const auto report_rows = app::parse_run_rows(test::read_whole_file(out / "runs.csv"));
    std::vector<app::RunRow> autoplay_rows;
    for (const auto& [mode, level] : {std::pair{"1", "2"}, std::pair{"2", "1"}})
        for (const char* seed : {"1", "2"}) {
            const auto played = test::run_runner({"autoplay", "--csv", "--mode", mode, "--level", level, "--seed", seed});
            const auto rows = app::parse_run_rows(played.out);
            ASSERT_EQ(rows.size(), 1u) << played.out << played.err;
            autoplay_rows.push_back(rows[0]);
        }
    ASSERT_EQ(report_rows.size(), autoplay_rows.size()) << test::read_whole_file(out / "runs.csv");
    for (std::size_t i = 0; i < report_rows.size(); ++i)
        EXPECT_EQ(report_rows[i].line, autoplay_rows[i].line);

    // The autoplay's table and its CSV rows are one result in two layouts, field by field.
    const auto table = test::run_runner({"autoplay", "--mode", "1", "--level", "2", "--seed", "2"});
    const auto csv = app::csv_fields(autoplay_rows[1].line);
    const auto lines = test::lines_of(table.out);
    const auto printed = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("1 ", 0) == 0; });
    ASSERT_NE(printed, lines.end()) << table.out;
    std::istringstream words(*printed);
    for (std::size_t field = 2; field <= 13; ++field) {
        std::string word;
        words >> word;
        EXPECT_EQ(word, csv[field]) << "field " << field << " of " << autoplay_rows[1].line << "\n" << *printed;
    }
    std::string ended_by;
    std::getline(words >> std::ws, ended_by);
    EXPECT_EQ(ended_by, csv[14]);

    const std::string levels = test::read_whole_file(out / "levels.csv");
    EXPECT_NE(levels.find("\n1,2,2,"), std::string::npos) << levels;
    EXPECT_NE(levels.find("\n2,1,2,"), std::string::npos) << levels;
    const std::string page = test::read_whole_file(out / "report.html");
    EXPECT_NE(page.find("The charts are missing: the plotting script"), std::string::npos) << "the page says why it has no charts";
    EXPECT_NE(page.find("No campaign was played"), std::string::npos);
    fs::remove_all(out);
}

TEST(Balance, FindsThePlottingScriptBesideAContentFolderWrittenWithATrailingSlash) {
    const fs::path out = fs::temp_directory_path() / ("zm-balance-slash-test-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const auto balance = test::run_runner({"balance", "--only", "1:1", "--seeds", "1", "--no-campaign", "--jobs", "1", "--content",
                                           std::string(ZM_SOURCE_DIR) + "/scenes/", "--out", out.string()});
    fs::remove_all(out);
    ASSERT_EQ(balance.status, 0) << balance.out << balance.err;
    // Without matplotlib the script is there and fails; it is never looked for inside the scenes.
    EXPECT_EQ(balance.err.find("is not there"), std::string::npos) << balance.err;
}

TEST(Balance, LevelFiguresTakeTheWonRunsForTheTimeAndEveryRunForTheRest) {
    const auto levels = app::level_figures({
        run(3, "complete", 30, 10, 2, 40, 80),
        run(3, "failed", 90, 4, 0, 30, 0),
        run(3, "complete", 50, 10, 3, 50, 60),
        run(3, "complete", 40, 10, 0, 30, 100),
        run(1, "timeout", 600, 0, 0, 0),
    });
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].level, 1) << "in level order";
    EXPECT_EQ(levels[0].wins, 0);
    EXPECT_EQ(levels[0].win_median, 0) << "no time to win without a win";
    EXPECT_EQ(levels[0].shots_per_kill, 0) << "no kills: no ratio";
    const app::LevelFigures& f = levels[1];
    EXPECT_EQ(f.runs, 4);
    EXPECT_DOUBLE_EQ(f.win_rate, 0.75);
    EXPECT_DOUBLE_EQ(f.win_median, 40) << "the failed run's 90 s is no time to win";
    EXPECT_DOUBLE_EQ(f.win_min, 30);
    EXPECT_DOUBLE_EQ(f.win_max, 50);
    EXPECT_DOUBLE_EQ(f.health_left, 60);
    EXPECT_DOUBLE_EQ(f.shots_per_kill, 150.0 / 34);
    EXPECT_DOUBLE_EQ(f.headshot_rate, 5.0 / 34);
}

TEST(Balance, CsvFieldsKeepTheCommasOfAQuotedField) {
    EXPECT_EQ(app::csv_fields("a,\"kill, zone held\",3"), (std::vector<std::string>{"a", "kill, zone held", "3"}));
    EXPECT_EQ(app::csv_fields("1,,2"), (std::vector<std::string>{"1", "", "2"}));
}

} // namespace

// The computer player on the real mission scene, through the runner's autoplay command:
// missions played to their end, the table they print, and a mission that runs out of time.
#include "app/child_process.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Row {
    int mode = 0, level = 0;
    std::string outcome;
    double seconds = 0;
    int kills = 0, headshots = 0, drums = 0;
    float health = 0;
    int hits = 0;
    int shots = 0, score = 0, cash = 0;
    std::string ended_by;
};

// The rows of the printed table, under its heading.
std::vector<Row> table_of(const std::string& out) {
    std::vector<Row> rows;
    const auto lines = test::lines_of(out);
    auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("mode  level  outcome", 0) == 0; });
    if (heading == lines.end()) return rows;
    for (auto line = heading + 1; line != lines.end(); ++line) {
        std::istringstream in(*line);
        Row row;
        in >> row.mode >> row.level >> row.outcome >> row.seconds >> row.kills >> row.headshots >> row.drums >> row.health >> row.hits >>
            row.shots >> row.score >> row.cash >> std::ws;
        std::getline(in, row.ended_by);
        rows.push_back(row);
    }
    return rows;
}

TEST(Autoplay, KillsItsWayThroughLevel2OfMode1) {
    const auto result = test::run_runner({"autoplay", "--mode", "1", "--level", "2", "--limit", "180"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const auto rows = table_of(result.out);
    ASSERT_EQ(rows.size(), 1u) << result.out;
    EXPECT_EQ(rows[0].mode, 1);
    EXPECT_EQ(rows[0].level, 2);
    EXPECT_EQ(rows[0].outcome, "complete");
    EXPECT_EQ(rows[0].ended_by, "kill");
    EXPECT_GE(rows[0].kills, 12) << "the level's target";
    EXPECT_GE(rows[0].shots, rows[0].kills) << "no kill without a shot";
    EXPECT_EQ(rows[0].score, 10 * 12 + 20 * rows[0].headshots) << "a win pays the target and the headshots";
    EXPECT_EQ(rows[0].cash, rows[0].score) << "a fresh store is paid the score";
    // The instructions take 6 s and the mission ends 3 s after the last kill.
    EXPECT_GT(rows[0].seconds, 9);
    EXPECT_LT(rows[0].seconds, 180);
    EXPECT_EQ(result.err, "") << "the game logged no warning or error on the way";
}

// The seed is given so that the run uses the same one each time. The mission must be won alive, so
// health lies above 0 and at most at 100.
TEST(Autoplay, TheHumanProfileWinsLevel1OfMode1AndTablesItsHealthAndHits) {
    const auto result =
        test::run_runner({"autoplay", "--profile", "human", "--mode", "1", "--level", "1", "--seed", "3", "--limit", "150"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const auto rows = table_of(result.out);
    ASSERT_EQ(rows.size(), 1u) << result.out;
    EXPECT_EQ(rows[0].outcome, "complete");
    EXPECT_EQ(rows[0].ended_by, "kill");
    EXPECT_GT(rows[0].health, 0);
    EXPECT_LE(rows[0].health, 100);
    EXPECT_GE(rows[0].hits, 0);
    // Compares two yes-or-no answers, so it fails both ways: for hits that left health at 100, and
    // for health lost without a counted hit.
    EXPECT_EQ(rows[0].hits == 0, rows[0].health == 100) << "every hit takes some health";
}

TEST(Autoplay, WalksIntoTheHostageZoneOfMode2Level1WithoutAKill) {
    const auto result = test::run_runner({"autoplay", "--mode", "2", "--level", "1", "--limit", "120"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const auto rows = table_of(result.out);
    ASSERT_EQ(rows.size(), 1u) << result.out;
    EXPECT_EQ(rows[0].outcome, "complete");
    EXPECT_EQ(rows[0].ended_by, "hostage zone");
    // Zero kills shows that reaching the zone was enough to complete the mission.
    EXPECT_EQ(rows[0].kills, 0);
}

// The limit of 4 s falls inside the 6 s of instructions, so the mission cannot have been won or a
// zombie killed by then.
TEST(Autoplay, AMissionLongerThanTheLimitIsATimeoutAndTheStatusIsOne) {
    const auto result = test::run_runner({"autoplay", "--mode", "1", "--level", "1", "--limit", "4"});
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    const auto rows = table_of(result.out);
    ASSERT_EQ(rows.size(), 1u) << result.out;
    EXPECT_EQ(rows[0].outcome, "timeout");
    // The tolerance allows for a limit that is noticed at the end of a frame rather than at
    // exactly 4 s.
    EXPECT_NEAR(rows[0].seconds, 4, 0.1);
    EXPECT_EQ(rows[0].kills, 0) << "the instructions are still being read";
}

// A command line to be refused, and a piece of text that the error output must contain.
struct BadAutoplay {
    std::vector<std::string> arguments;
    const char* says;
};

class BadAutoplayTest : public ::testing::TestWithParam<BadAutoplay> {};

// Status 2 is for arguments that are refused, unlike status 1 for a mission that ran and was not
// completed. Empty standard output shows that no table was begun.
TEST_P(BadAutoplayTest, GivesUsageAndStatusTwo) {
    const auto result = test::run_runner(GetParam().arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

// Each case breaks one rule: no level chosen, a mode out of range, a level one past the end of
// mode 2, --level together with --all, and an unknown profile.
INSTANTIATE_TEST_SUITE_P(Arguments, BadAutoplayTest,
                         ::testing::Values(BadAutoplay{{"autoplay", "--mode", "1"}, "autoplay needs --level N or --all"},
                                           BadAutoplay{{"autoplay", "--mode", "3", "--all"}, "--mode"},
                                           BadAutoplay{{"autoplay", "--mode", "2", "--level", "11"}, "mode 2 has the levels 1 to 10"},
                                           BadAutoplay{{"autoplay", "--mode", "1", "--level", "2", "--all"}, "excludes"},
                                           BadAutoplay{{"autoplay", "--mode", "1", "--level", "1", "--profile", "robot"}, "--profile"}));

} // namespace

// Recorded runs played again headless: a won mission, a lost one and a menu session with an ad
// and a purchase end exactly as recorded; a recording changed by hand is caught at the first
// second it differs; and one from another version of the game is refused.
#include "app/child_process.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / ("zm-replay-test-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder / name;
}

std::vector<std::string> with_record(std::vector<std::string> words, const fs::path& file) {
    words.push_back("--record");
    words.push_back(file.string());
    return words;
}

// The lost mission: level 3's zombies come for a player who never moves.
std::vector<std::string> lost_mission() {
    return {"sim",
            "--scene",
            "game_play",
            "--set",
            "SelectMode=1",
            "--set",
            "SelectLevel=3",
            "--do",
            "wait-for ok_btn; press ok_btn; press fire_btn; wait 1; press fire_btn; wait 1; press fire_btn; wait 16",
            "--seconds",
            "0"};
}

std::vector<std::string> digest_lines(const std::string& out) {
    std::vector<std::string> lines;
    for (const std::string& line : test::lines_of(out))
        if (line.starts_with("digest ")) lines.push_back(line);
    return lines;
}

// The end digest the recording holds, as the report prints it.
std::vector<std::string> recorded_digest(const fs::path& file) {
    const std::string text = test::read_whole_file(file);
    const auto end = nlohmann::json::parse(text.substr(text.rfind("{\"end\"")));
    std::vector<std::string> lines;
    for (const auto& line : end.at("world"))
        lines.push_back("digest " + line.get<std::string>());
    return lines;
}

struct Session {
    const char* name;
    std::vector<std::string> record; // the command line, without --record
    const char* ends_with;           // a digest line the run must reach
};

class RecordedSession : public ::testing::TestWithParam<Session> {};

TEST_P(RecordedSession, ReplaysWithTheSameScreenReportAndDigest) {
    const Session& session = GetParam();
    const fs::path file = scratch(std::string(session.name) + ".jsonl");
    const auto recorded = test::run_runner(with_record(session.record, file));
    ASSERT_EQ(recorded.status, 0) << recorded.out << recorded.err;
    ASSERT_NE(recorded.out.find(session.ends_with), std::string::npos) << "the recorded run did not end as this case needs\n"
                                                                       << recorded.out;

    const auto replayed = test::run_runner({"replay", file.string()});
    ASSERT_EQ(replayed.status, 0) << replayed.out << replayed.err;
    EXPECT_EQ(digest_lines(replayed.out), recorded_digest(file));
    EXPECT_NE(replayed.out.find("replay matches the recording"), std::string::npos) << replayed.out;
    // The autoplay prints a table, not a screen report; the runner's report comes again line for line.
    if (session.record.front() == "sim") {
        EXPECT_EQ(digest_lines(recorded.out), recorded_digest(file));
        EXPECT_EQ(replayed.out.substr(0, recorded.out.size()), recorded.out);
    }
    fs::remove(file);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, RecordedSession,
    ::testing::Values(
        // The human player's hands go through the devices' input every step: keys, the mouse, the trigger.
        Session{"mission_won", {"autoplay", "--mode", "1", "--level", "1", "--profile", "human"}, "1     1      complete"},
        Session{"mission_lost", lost_mission(), "show Canvas/level_fail"},
        Session{"menu_ad_and_purchase",
                {"sim", "--set", "TotalCash=3000", "--do",
                 "wait 6; press GDPRAcceptBtn; wait 0.3; press day1; wait 0.3; press PrivacyAcceptBtn; wait 0.5; press PlayBtn; wait 1; "
                 "press WatchVideoBtn; wait 0.5; press WatchVideoYesBtn; wait-for NextItemBtn; wait 6; press NextItemBtn; wait 0.5; press "
                 "BuyBtn",
                 "--seconds", "1"},
                "digest kills 0 headshots 0 cash 2400"}),
    [](const ::testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

void write_text(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

class ChangedRecording : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        file_ = new fs::path(scratch("lost.jsonl"));
        const auto recorded = test::run_runner(with_record(lost_mission(), *file_));
        ASSERT_EQ(recorded.status, 0) << recorded.err;
    }
    static void TearDownTestSuite() {
        fs::remove(*file_);
        delete file_;
    }
    // The recording with `pattern` replaced, in a file of its own.
    static fs::path changed(const std::string& pattern, const std::string& replacement) {
        std::string text = test::read_whole_file(*file_);
        const std::string result = std::regex_replace(text, std::regex(pattern), replacement, std::regex_constants::format_first_only);
        EXPECT_NE(result, text) << "the recording has nothing like " << pattern;
        const fs::path out = scratch("changed.jsonl");
        write_text(out, result);
        return out;
    }
    static fs::path* file_;
};

fs::path* ChangedRecording::file_ = nullptr;

TEST_F(ChangedRecording, ADigestChangedByHandIsTheFirstSecondThatDiffers) {
    const auto result = test::run_runner(
        {"replay", changed(R"(\{"digest":"[0-9a-f]+","step":420\})", R"({"digest":"0000000000000000","step":420})").string()});
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.err.find("differs from the recording from second 7 of play on (step 420): the world's digest was 0000000000000000"),
              std::string::npos)
        << result.err;
}

TEST_F(ChangedRecording, APressTakenOutChangesTheWorldFromThatSecondOn) {
    // The press that starts the mission is at step 319 (5.3 s); without it the panel stays up.
    const auto result = test::run_runner({"replay", changed(R"(\[319,">HUD/instructional_panel/ok_btn"\])", "[319]").string()});
    EXPECT_EQ(result.status, 1) << result.out;
    const std::smatch found = [&] {
        std::smatch m;
        std::regex_search(result.err, m, std::regex(R"(from second (\d+) of play on)"));
        return m;
    }();
    ASSERT_FALSE(found.empty()) << result.err;
    EXPECT_GE(std::stoi(found[1]), 6) << "the world cannot differ before the press that was taken out\n" << result.err;
}

TEST_F(ChangedRecording, AnotherVersionsRecordingIsRefusedNamingBothVersions) {
    const auto result = test::run_runner({"replay", changed(R"x("version":"[^"]*")x", R"x("version":"0.0.9 (old)")x").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("was recorded by zombie-mission 0.0.9 (old); this is zombie-mission 0.1.0"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(ChangedRecording, ARecordingCutShortIsRefused) {
    std::string text = test::read_whole_file(*file_);
    text = text.substr(0, text.rfind("{\"end\""));
    const fs::path cut = scratch("cut.jsonl");
    write_text(cut, text);
    const auto result = test::run_runner({"replay", cut.string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("the recording was cut short"), std::string::npos) << result.err;
}

// The window's replay drives the game by the recorded input alone: no other hands, script or bench on top.
class WindowReplayWith : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(WindowReplayWith, IsRefusedAsAUsageError) {
    const fs::path recording = scratch("window.jsonl");
    write_text(recording, "");
    std::vector<std::string> arguments{"window", "--replay", recording.string()};
    arguments.insert(arguments.end(), GetParam().begin(), GetParam().end());
    const auto result = test::run_runner(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("excludes"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Options, WindowReplayWith,
                         ::testing::Values(std::vector<std::string>{"--record", scratch("again.jsonl").string()},
                                           std::vector<std::string>{"--autoplay"},
                                           std::vector<std::string>{"--script", scratch("window.jsonl").string()},
                                           std::vector<std::string>{"--bench"}));

} // namespace

// The headless runner as a player would use it: what it prints, and how it exits.
#include "app/child_process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

namespace fs = std::filesystem;

// Taken from this source file's own path as it was compiled, so the tests need no setting for it,
// but the source tree has to stay where it was built.
const fs::path fixtures = fs::path(__FILE__).parent_path() / "fixtures";

// Arguments for a run of the small mission fixture with the given steps. Mode 1 level 2 is what
// makes the expected texts speak of 12 zombies. With --seconds 0 no play time is added after the
// last step, so the output ends with what the script caused.
std::vector<std::string> mission(const std::string& script) {
    return {"sim",
            "--content",
            (fixtures / "mini_mission").string(),
            "--scene",
            "mini_mission",
            "--set",
            "SelectMode=1",
            "--set",
            "SelectLevel=2",
            "--do",
            script,
            "--seconds",
            "0"};
}

// The same for the fixture that has just buttons and labels, with no mode or level to set.
std::vector<std::string> ui_only(const std::string& script) {
    return {"sim", "--content", (fixtures / "ui_only").string(), "--do", script, "--seconds", "0"};
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The instruction has 36 characters and gains one each 0.1 s: the first shows at 0.02 and the last
// 35 steps later, at 3.52. The texts in between are left out of the output. ok_btn follows 2 s
// after the last character, which is what wait-for waits for. While the game is paused the printed
// clock stands still, so pressing resume and its effects carry the same time, 5.55.
TEST(Runner, MissionOpeningShowsEachPanelOnceAndTheTypedTextFirstAndLast) {
    const auto result = test::run_runner(mission("wait-for ok_btn; press ok_btn; press pause_btn; press resume"));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::lines_of(result.out),
              (std::vector<std::string>{
                  "   0.00  scene mini_mission",
                  "   0.00  > wait-for ok_btn",
                  "   0.02  text HUD/t_soldierText = \"12\"",
                  "   0.02  text HUD/instructional_panel/instruction_text = \"K\"",
                  "   0.02  hide HUD/pause_panel",
                  "   3.52  text HUD/instructional_panel/instruction_text = \"Kill 12 Zombies before they kill you\"",
                  "   5.52  show HUD/instructional_panel/ok_btn",
                  "   5.52  > press ok_btn",
                  "   5.53  hide HUD/instructional_panel",
                  "   5.53  > press pause_btn",
                  "   5.55  hide HUD/kgf_map",
                  "   5.55  show HUD/pause_panel",
                  "   5.55  time scale 0",
                  "   5.55  > press resume",
                  "   5.55  show HUD/kgf_map",
                  "   5.55  hide HUD/pause_panel",
                  "   5.55  time scale 1",
              }));
    EXPECT_EQ(result.err, "");
}

// A step of the script makes the typing so far visible: by 0.92 ten characters are there ("Kill 12
// Zo", 0.02 plus 9 times 0.1), and the eleventh comes at 1.02 along with the pause. The second
// wait ends although the printed time stays at 1.02, so waiting does not depend on the game's own
// clock, which the pause has stopped.
TEST(Runner, PauseWhileTypingHoldsTheTextAndAPausedWaitStillEnds) {
    const auto result = test::run_runner(mission("wait 1; press pause_btn; wait 1; press resume"));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::lines_of(result.out), (std::vector<std::string>{
                                              "   0.00  scene mini_mission",
                                              "   0.00  > wait 1",
                                              "   0.02  text HUD/t_soldierText = \"12\"",
                                              "   0.02  text HUD/instructional_panel/instruction_text = \"K\"",
                                              "   0.02  hide HUD/pause_panel",
                                              "   0.92  text HUD/instructional_panel/instruction_text = \"Kill 12 Zo\"",
                                              "   1.00  > press pause_btn",
                                              "   1.02  hide HUD/kgf_map",
                                              "   1.02  text HUD/instructional_panel/instruction_text = \"Kill 12 Zom\"",
                                              "   1.02  show HUD/pause_panel",
                                              "   1.02  time scale 0",
                                              "   1.02  > wait 1",
                                              "   1.02  > press resume",
                                              "   1.02  show HUD/kgf_map",
                                              "   1.02  hide HUD/pause_panel",
                                              "   1.02  time scale 1",
                                          }));
}

// The outputs are compared whole, times included, so anything drawn from the real clock or an
// unseeded random source would show up here. The script pauses in the middle of the typing to
// cover that path too.
TEST(Runner, SameInputGivesTheSameOutput) {
    const auto script = mission("wait 0.5; press pause_btn; wait 0.3; press resume; wait-for ok_btn; press ok_btn; press hide_map_btn");
    const auto first = test::run_runner(script);
    const auto second = test::run_runner(script);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
}

TEST(Runner, LinksAreRecordedNotOpenedAndASceneChangeIsOneLine) {
    const auto result = test::run_runner(mission("frames 1; press pause_btn; press more_games; press bad_link; press menu"));
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = test::lines_of(result.out);
    // Stops the test before lines.end() - 8 could reach in front of the first line.
    ASSERT_GE(lines.size(), 8u);
    // Only the last eight lines are compared, since the opening has its own test. The refused link
    // still leaves the exit status at 0, and the time scale, 0 since the pause, is back at 1 after
    // the change to the menu.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 8, lines.end()),
              (std::vector<std::string>{
                  "   0.03  time scale 0",
                  "   0.03  > press more_games",
                  "   0.03  open link https://example.com/more-games",
                  "   0.03  > press bad_link",
                  "   0.03  open link file:///etc/passwd (refused: only http and https links open)",
                  "   0.03  > press menu",
                  "   0.03  scene menu",
                  "   0.03  time scale 1",
              }));
}

// A button whose action cannot be carried out logs an error but was found and pressed, so the
// status stays 0. That differs from a press that finds no button, which gives 1.
TEST(Runner, LogErrorsAlwaysShowAndInfoLinesOnlyWhenVerbose) {
    const auto broken = test::run_runner(ui_only("press broken_btn"));
    EXPECT_EQ(broken.status, 0) << broken.err;
    EXPECT_TRUE(contains(broken.out, "   0.02  log: error: button \"Canvas/broken_btn\": no component of \"Canvas/label\" has vanish\n"))
        << broken.out;

    auto quiet = mission("frames 1");
    // The first run shows that the info line is held back; the same command with --verbose added
    // then shows that the game does log it.
    EXPECT_FALSE(contains(test::run_runner(quiet).out, "AAAA"));
    quiet.push_back("--verbose");
    EXPECT_TRUE(contains(test::run_runner(quiet).out, "   0.02  log: AAAA 2\n"));
}

// A step that finds no button, and the whole line it must print, time included.
struct MissedPress {
    const char* script;
    const char* line;
};
// Lets GoogleTest name the case by its script when it reports a failure, in place of the raw bytes
// of the struct.
std::ostream& operator<<(std::ostream& out, const MissedPress& c) { return out << c.script; }

class MissedPressTest : public ::testing::TestWithParam<MissedPress> {};

// A press that works is added after the failing step, to show that the run goes on. The status
// must be 1 even though that last press succeeds.
TEST_P(MissedPressTest, IsPrintedTheRunGoesOnAndTheStatusIsOne) {
    const auto result = test::run_runner(ui_only(std::string(GetParam().script) + "; press plain_btn"));
    EXPECT_EQ(result.status, 1);
    const auto lines = test::lines_of(result.out);
    const auto missed = std::find(lines.begin(), lines.end(), GetParam().line);
    ASSERT_NE(missed, lines.end()) << result.out;
    // The search starts at the line of the missed press, so a press printed before it would not
    // count.
    const bool went_on = std::any_of(missed, lines.end(), [](const std::string& line) { return line.ends_with("> press plain_btn"); });
    EXPECT_TRUE(went_on) << "the steps after a missed press still run\n" << result.out;
}

// An absent object and an inactive one give the same reason, while a button that is not
// interactable, an object without a button and one off the screen each have their own. press gives
// up at once, at 0.00; wait-for gives up after 60 s on the printed clock.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MissedPressTest,
    ::testing::Values(
        MissedPress{"press nope", "   0.00  press nope: no button to press (no active object is named nope)"},
        MissedPress{"press hidden_btn", "   0.00  press hidden_btn: no button to press (no active object is named hidden_btn)"},
        MissedPress{"press stiff_btn", "   0.00  press stiff_btn: no button to press (Canvas/stiff_btn is not interactable)"},
        MissedPress{"press label", "   0.00  press label: no button to press (Canvas/label has no button)"},
        MissedPress{"press unseen_btn", "   0.00  press unseen_btn: no button to press (OffCanvas/unseen_btn is not on screen)"},
        MissedPress{"wait-for hidden_btn",
                    "  60.00  wait-for hidden_btn: no button to press within 60 s (no active object is named hidden_btn)"}));

// The counterpart to the missed presses: the same kinds of step on a button that is there give
// status 0, so the 1 above comes from the miss and not from the fixture.
TEST(Runner, EveryPressFoundItsButtonMeansStatusZero) {
    const auto result = test::run_runner(ui_only("press plain_btn; wait-for plain_btn; press plain_btn"));
    EXPECT_EQ(result.status, 0) << result.out << result.err;
}

// A scene that must not load. Its name is also its file name without ".json", which the test uses
// to build the path it expects in the message.
struct BrokenScene {
    const char* scene;
    std::vector<std::string> named; // what the message must name
};
// Shows the scene's name in failure reports.
std::ostream& operator<<(std::ostream& out, const BrokenScene& c) { return out << c.scene; }

class BrokenSceneTest : public ::testing::TestWithParam<BrokenScene> {};

// Empty standard output shows that the scene is refused before its first line is printed. The
// message has to start with the scene and the full path of its file; the parts in named then
// narrow the place down.
TEST_P(BrokenSceneTest, IsRefusedWithStatusTwoAndAMessageNamingWhere) {
    const auto result = test::run_runner({"sim", "--content", (fixtures / "broken").string(), "--scene", GetParam().scene});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "") << "nothing ran";
    const std::string file = (fixtures / "broken" / (std::string(GetParam().scene) + ".json")).string();
    EXPECT_TRUE(contains(result.err, "scene \"" + std::string(GetParam().scene) + "\" was not loaded: " + file + ": ")) << result.err;
    for (const auto& part : GetParam().named)
        EXPECT_TRUE(contains(result.err, part)) << part << "\n" << result.err;
}

// The cases go from text that is not JSON, through a wrong component, field, type or reference, to
// a file that does not exist. The line and column in the first depend on the layout of that
// fixture, so reformatting it changes the expected text.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSceneTest,
    ::testing::Values(BrokenScene{"syntax_error", {"not valid JSON", "line 4, column 33"}},
                      BrokenScene{"unknown_component", {"object \"Canvas/score\"", "unknown component \"Txt\""}},
                      BrokenScene{"unknown_field", {"object \"Canvas/score\"", "component \"Text\"", "unknown field \"colour\""}},
                      BrokenScene{"wrong_type",
                                  {"object \"Canvas/score\"", "component \"Text\"", "field \"font_size\"", "expected an int"}},
                      BrokenScene{"dangling_reference",
                                  {"object \"Canvas/ok\"", "component \"Button\"", "field \"on_click[0].target\"", "\"Canvas/panel\""}},
                      BrokenScene{"no_such_scene", {"cannot be read"}}));

// A command line to be refused. named may be the option itself or part of the explanation.
struct BadArguments {
    std::vector<std::string> arguments;
    const char* named; // what the message must name
};
// Prints the arguments as one line, so that a failure shows the command that was run.
std::ostream& operator<<(std::ostream& out, const BadArguments& c) {
    for (const auto& argument : c.arguments)
        out << argument << " ";
    return out;
}

class BadArgumentsTest : public ::testing::TestWithParam<BadArguments> {};

// Both the usage and the particular mistake must be on the error output, and nothing on the
// standard output: arguments are checked before a scene starts.
TEST_P(BadArgumentsTest, GiveUsageAndStatusTwo) {
    const auto result = test::run_runner(GetParam().arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "") << "nothing ran";
    EXPECT_TRUE(contains(result.err, "Usage: zombie-mission")) << result.err;
    EXPECT_TRUE(contains(result.err, GetParam().named)) << result.err;
}

// Steps of --do are counted from 1, so the lone press in "wait 1; press" is step 2. The valid wait
// before it prints nothing either, which shows that the whole script is read before its first step
// runs. The cases also cover values that are numbers but out of range, such as a wait of -1, a
// frame time of 0 and half a frame.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadArgumentsTest,
    ::testing::Values(BadArguments{{"sim", "--bogus"}, "--bogus"}, BadArguments{{"play"}, "play"}, BadArguments{{"sim", "extra"}, "extra"},
                      BadArguments{{"sim", "--set", "SelectMode"}, "\"SelectMode\" is not KEY=VALUE"},
                      BadArguments{{"sim", "--set", "=1"}, "no key"}, BadArguments{{"sim", "--set-text"}, "--set-text"},
                      BadArguments{{"sim", "--do", "jump 3"}, "unknown action \"jump\""},
                      BadArguments{{"sim", "--do", "wait 1; press"}, "--do step 2 \"press\": press needs the name of an object"},
                      BadArguments{{"sim", "--do", "wait soon"}, "wait takes a number of seconds"},
                      BadArguments{{"sim", "--do", "wait -1"}, "wait takes a number of seconds"},
                      BadArguments{{"sim", "--do", "frames 1.5"}, "frames takes a whole number"},
                      BadArguments{{"sim", "--do", "back now"}, "back takes no argument"},
                      BadArguments{{"sim", "--do", "set Sound"}, "\"Sound\" is not KEY=VALUE"},
                      BadArguments{{"sim", "--frame-time", "0"}, "--frame-time"}, BadArguments{{"sim", "--seconds", "-2"}, "--seconds"},
                      BadArguments{{"sim", "--seed", "many"}, "--seed"},
                      BadArguments{{"sim", "--content", "/no/such/folder"}, "/no/such/folder"},
                      BadArguments{{"sim", "--script", "/no/such/script"}, "/no/such/script"}));

TEST(Runner, DefaultDemoPlaysTheMissionOpeningAndAPause) {
    // With a display the executable opens the game window instead.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // With no arguments the runner picks the scene and the steps itself. The child gets this
    // process's environment, so the two variables removed above are gone for it as well.
    const auto result = test::run_runner({});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const auto lines = test::lines_of(result.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "   0.00  scene game_play");
    auto next = lines.begin();
    // Each search starts where the last one ended, so the lines must come in this order, with
    // others allowed between them. Matching just the ends of lines leaves the times out, so the
    // demo's timing may change without breaking the test.
    for (const char* wanted : {"> press ok_btn", "hide HUD/instructional_panel", "> press pause_btn", "show HUD/pause_panel",
                               "time scale 0", "> press resume", "hide HUD/pause_panel", "time scale 1"}) {
        next = std::find_if(next, lines.end(), [&](const std::string& line) { return line.ends_with(wanted); });
        ASSERT_NE(next, lines.end()) << "missing, or out of order: " << wanted << "\n" << result.out;
    }
}

// A script file follows the same steps as --do, with line breaks and comments as well. The good
// file is played and checked by its output, the bad one by its message.
TEST(Runner, ScriptFileTakesCommentsAndLinesAndNamesTheLineOfAnError) {
    const fs::path folder = fs::temp_directory_path() / ("zm-runner-script-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path good = folder / "good.txt";
    // Covers a comment on a line of its own, one after a step, an empty line, and two steps on one
    // line. The stream is a temporary, so the file is written and closed by the end of the
    // statement, before the runner reads it.
    std::ofstream(good) << "# presses the plain button twice\npress plain_btn  # first\n\nframes 2; press plain_btn\n";
    const fs::path bad = folder / "bad.txt";
    std::ofstream(bad) << "press plain_btn\nwiat 1\n";

    const auto played =
        test::run_runner({"sim", "--content", (fixtures / "ui_only").string(), "--script", good.string(), "--seconds", "0"});
    EXPECT_EQ(played.status, 0) << played.err;
    // The comments and the empty line leave no trace in the output. The times count frames of a
    // sixtieth of a second: frames 2 starts after one frame at 0.02, and the next press comes two
    // frames later, at 3/60 = 0.05.
    EXPECT_EQ(test::lines_of(played.out), (std::vector<std::string>{"   0.00  scene ui_only", "   0.00  > press plain_btn",
                                                                    "   0.02  > frames 2", "   0.05  > press plain_btn"}));

    const auto refused = test::run_runner({"sim", "--content", (fixtures / "ui_only").string(), "--script", bad.string()});
    EXPECT_EQ(refused.status, 2);
    // The mistake is on the second line, after a valid one, so the number in the message must be
    // counted and cannot be a fixed 1.
    EXPECT_TRUE(contains(refused.err, bad.string() + " line 2 \"wiat 1\": unknown action \"wiat\"")) << refused.err;
    fs::remove_all(folder);
}

TEST(Runner, DataDirKeepsTheSavedStore) {
    const fs::path folder = fs::temp_directory_path() / ("zm-runner-data-" + std::to_string(::getpid()));
    // The folder is removed and not made again here, so the runner has to create it, and a store
    // from an earlier run cannot satisfy the check.
    fs::remove_all(folder);
    const auto result = test::run_runner(
        {"sim", "--content", (fixtures / "ui_only").string(), "--data-dir", folder.string(), "--do", "set Sound=0", "--seconds", "0"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Checks that the store's file is there after the run has ended, not what it holds.
    EXPECT_TRUE(fs::exists(folder / "prefs.sqlite"));
    fs::remove_all(folder);
}

// A data folder that cannot be made is the player's input gone wrong, like a bad argument.
TEST(Runner, ADataFolderThatCannotBeMadeIsNamedWithStatusTwo) {
    const fs::path folder = fs::temp_directory_path() / ("zm-runner-blocked-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "blocker") << "a file where a folder is asked for";
    const std::string asked = (folder / "blocker" / "data").string();
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"sim", "--content", (fixtures / "ui_only").string(), "--data-dir", asked, "--seconds", "0"},
          std::vector<std::string>{"campaign", "--scripted", "--data-dir", asked},
          std::vector<std::string>{"sim", "--data-dir", (folder / "blocker").string()}}) {
        SCOPED_TRACE(command.front() + " " + command.back());
        const auto result = test::run_runner(command);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "") << "nothing ran";
        EXPECT_TRUE(contains(result.err, "the data folder ")) << result.err;
        EXPECT_TRUE(contains(result.err, " cannot be created")) << result.err;
        EXPECT_TRUE(contains(result.err, (folder / "blocker").string())) << result.err;
    }
    fs::remove_all(folder);
}

// The real menu with ads switched on remotely: the ad report says why each placement did or did not show.
TEST(Runner, AdReportGivesEachPlacementItsDecision) {
    const std::vector<std::string> menu_to_selection = {
        "sim", "--remote", "showAds=true", "--ad-report", "--do", "wait 6; press PlayBtn; press ContinueBtn; wait 1", "--seconds", "0"};
    const auto online = test::run_runner(menu_to_selection);
    ASSERT_EQ(online.status, 0) << online.err;
    EXPECT_TRUE(contains(online.out, "ad report:\nMenu at 5.0 s: skipped, first placement after start\n")) << online.out;
    EXPECT_TRUE(contains(online.out, "Selection at ")) << online.out;
    EXPECT_TRUE(contains(online.out, "ping answered (30 ms)")) << online.out;

    auto unreachable = menu_to_selection;
    unreachable.push_back("--unreachable");
    const auto offline = test::run_runner(unreachable);
    ASSERT_EQ(offline.status, 0) << offline.err;
    EXPECT_TRUE(contains(offline.out, "s: skipped, not reachable")) << offline.out;
    EXPECT_FALSE(contains(offline.out, "shown on")) << offline.out;
}

TEST(Runner, AdTimelinePrintsCallsAndARemoteValueNeedsAKey) {
    // With "-" in place of a file name the timeline comes on the standard output, where the checks
    // below look for it.
    const auto timeline = test::run_runner({"sim", "--ad-timeline", "-", "--do", "wait 1", "--seconds", "0"});
    ASSERT_EQ(timeline.status, 0) << timeline.err;
    EXPECT_TRUE(contains(timeline.out, "ad timeline:\n")) << timeline.out;
    EXPECT_TRUE(contains(timeline.out, "Unity Ads call initialize")) << timeline.out;

    // "=true" has a value but an empty key, so it is refused as a bad argument with status 2.
    const auto refused = test::run_runner({"sim", "--remote", "=true", "--do", "wait 0"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(contains(refused.err, "--remote wants KEY=VALUE")) << refused.err;
}

} // namespace

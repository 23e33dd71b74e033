// Window scripts: what each line asks for, and errors that name the line and the fault.
#include "window/window_script.hpp"

#include <gtest/gtest.h>

namespace {

using Kind = window::ScriptAction::Kind;

// The script mixes in a comment line, a comment after an action and a blank line. None of them may
// yield an action, so eleven lines of text beyond the comment and the blank must not appear in the
// count below.
TEST(WindowScript, ReadsEveryKindOfAction) {
    const auto actions = window::parse_window_script("# the picture test\n"
                                                     "at 6 press PlayBtn\n"
                                                     "at 6.5 click 640 400   # the pointer path\n"
                                                     "at 7 key escape\n"
                                                     "at 7.25 key-down w\n"
                                                     "at 8 key-up w\n"
                                                     "at 8 look 120 -30\n"
                                                     "at 8.5 wheel -1\n"
                                                     "at 9 screenshot shots/hud.png\n"
                                                     "\n"
                                                     "at 12 quit\n",
                                                     "test");
    // An ASSERT, not an EXPECT, since the lines after it index into the vector and a short one
    // would be read past its end.
    ASSERT_EQ(actions.size(), 9u);
    EXPECT_EQ(actions[0].kind, Kind::press);
    EXPECT_EQ(actions[0].name, "PlayBtn");
    EXPECT_DOUBLE_EQ(actions[0].at, 6);
    EXPECT_EQ(actions[1].kind, Kind::click);
    EXPECT_FLOAT_EQ(actions[1].x, 640);
    EXPECT_FLOAT_EQ(actions[1].y, 400);
    EXPECT_EQ(actions[2].kind, Kind::key);
    // Key names in a script are turned into DeviceKey values while parsing, so a wrong name is
    // found before the run starts.
    EXPECT_EQ(actions[2].key, window::DeviceKey::escape);
    EXPECT_EQ(actions[3].kind, Kind::key_down);
    EXPECT_EQ(actions[4].kind, Kind::key_up);
    EXPECT_EQ(actions[5].kind, Kind::look);
    // The minus sign is accepted here, while the time of an action must not be negative.
    EXPECT_FLOAT_EQ(actions[5].y, -30);
    EXPECT_EQ(actions[6].kind, Kind::wheel);
    // The wheel has a single amount and it is kept in x.
    EXPECT_FLOAT_EQ(actions[6].x, -1);
    EXPECT_EQ(actions[7].kind, Kind::screenshot);
    EXPECT_EQ(actions[7].path, "shots/hud.png");
    EXPECT_EQ(actions[8].kind, Kind::quit);
}

// The two forms fill different fields: tap stores a point in x and y, tap-on stores an object's
// name. A report takes no arguments.
TEST(WindowScript, ReadsTapsAndReports) {
    const auto actions = window::parse_window_script("at 1 tap 640 360\nat 2 tap-on fire_btn\nat 3 report\n", "test");
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].kind, Kind::tap);
    EXPECT_FLOAT_EQ(actions[0].x, 640);
    EXPECT_FLOAT_EQ(actions[0].y, 360);
    EXPECT_EQ(actions[1].kind, Kind::tap_on);
    EXPECT_EQ(actions[1].name, "fire_btn");
    EXPECT_EQ(actions[2].kind, Kind::report);
}

// F3 belongs to the window, not to the game's input: only a whole tap of it goes through the window's events.
TEST(WindowScript, ReadsTheOverlaysKeyAsTheWindowsOwn) {
    const auto actions = window::parse_window_script("at 1 key f3\n", "test");
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, Kind::window_key);
    EXPECT_EQ(actions[0].name, "F3");
}

TEST(WindowScript, ReadsFingersByNumber) {
    const auto actions = window::parse_window_script("at 1 finger-down 2 900 300\nat 1 finger-down-on 1 joystick\nat 2 finger-move 2 -40 "
                                                     "10\nat 3 finger-up 1\nat 4 finger-tap-on pause_btn\n",
                                                     "test");
    ASSERT_EQ(actions.size(), 5u);
    EXPECT_EQ(actions[0].kind, Kind::finger_down);
    EXPECT_EQ(actions[0].finger, 2);
    EXPECT_FLOAT_EQ(actions[0].x, 900);
    EXPECT_FLOAT_EQ(actions[0].y, 300);
    EXPECT_EQ(actions[1].kind, Kind::finger_down_on);
    EXPECT_EQ(actions[1].finger, 1);
    EXPECT_EQ(actions[1].name, "joystick");
    EXPECT_EQ(actions[2].kind, Kind::finger_move);
    EXPECT_FLOAT_EQ(actions[2].x, -40);
    EXPECT_FLOAT_EQ(actions[2].y, 10);
    EXPECT_EQ(actions[3].kind, Kind::finger_up);
    EXPECT_EQ(actions[3].finger, 1);
    EXPECT_EQ(actions[4].kind, Kind::finger_tap_on);
    EXPECT_EQ(actions[4].name, "pause_btn");
}

// The optional size travels in x and y, the fields that hold a point for other actions. The second
// line also ends without a newline and must still be read.
TEST(WindowScript, AScreenshotMayBeShrunkToASize) {
    const auto actions = window::parse_window_script("at 1 screenshot menu.png 640 360\nat 2 screenshot full.png", "test");
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_FLOAT_EQ(actions[0].x, 640);
    EXPECT_FLOAT_EQ(actions[0].y, 360);
    // Zero marks a size that was not given. A script cannot write it itself, because a width of 0
    // is refused.
    EXPECT_FLOAT_EQ(actions[1].x, 0) << "the frame's own size";
}

// The sort has to be stable: b and c are both at 5 and keep their written order behind a. A script
// that puts key-down and key-up at one time depends on this.
TEST(WindowScript, PutsActionsInTimeOrderKeepingTheOrderOfThoseAtTheSameTime) {
    const auto actions = window::parse_window_script("at 5 press b\nat 2 press a\nat 5 press c\n", "test");
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].name, "a");
    EXPECT_EQ(actions[1].name, "b");
    EXPECT_EQ(actions[2].name, "c");
}

struct Broken {
    const char* script;
    // A fragment to look for, not the whole message, so the wording around it may change.
    const char* message;
};

class BrokenScript : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenScript, IsRefusedWithTheLineAndTheFault) {
    try {
        window::parse_window_script(GetParam().script, "shots.txt");
        // Reached only if the parser returned. An exception of another type is not caught here and
        // fails the test as well.
        FAIL() << "accepted: " << GetParam().script;
    } catch (const window::WindowScriptError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, BrokenScript,
                         ::testing::Values(Broken{"press PlayBtn", "shots.txt line 1"},
                                           Broken{"at 1 press PlayBtn\nat x press a", "line 2"}, Broken{"at -1 quit", "0 or more"},
                                           Broken{"at 1 jump", "unknown action \"jump\""}, Broken{"at 1 key F13", "no key named \"F13\""},
                                           Broken{"at 1 key-down f3", "no key named \"f3\""}, Broken{"at 1 click 10", "X Y"},
                                           Broken{"at 1 click 10 ten", "\"ten\" is not a number"}, Broken{"at 1 quit now", "nothing more"},
                                           Broken{"at 1 screenshot", "PNG"}, Broken{"at 1 screenshot a.png 640", "a width and height"},
                                           Broken{"at 1 screenshot a.png 0 360", "1 to 8192"},
                                           Broken{"at 1 press", "the name of an object"}, Broken{"at inf quit", "not a number of seconds"},
                                           Broken{"at 1 tap 10", "X Y"}, Broken{"at 1 tap-on", "the name of an object"},
                                           Broken{"at 1 report now", "nothing more"},
                                           Broken{"at 1 finger-down 1 10", "a finger number and X Y"},
                                           Broken{"at 1 finger-down 12 10 10", "0 to 9"}, Broken{"at 1 finger-up 1.5", "0 to 9"},
                                           Broken{"at 1 finger-down-on 1", "a finger number and the name"},
                                           Broken{"at 1 finger-tap-on", "the name of an object"}));

} // namespace

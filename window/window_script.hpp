// Timed input for driving the window from a file, for tests and screenshots: one action a
// line, "at SECONDS ACTION", the seconds counted in simulation steps from the start.
//
//   at 6 press PlayBtn         a UI button by object name, as the runner presses it
//   at 6.5 click 640 400       a real pointer click at frame pixels (press, and release a step later)
//   at 6.5 click-on PlayBtn    a real pointer click at the middle of a visible button
//   at 6.5 tap 640 400         a quick click: press and release both before the next step
//   at 6.5 tap-on fire_btn     the same at the middle of a visible button
//   at 8 rect t_soldierText    prints "rect NAME LEFT TOP WIDTH HEIGHT", where a UI object is on screen
//   at 7 key escape            a key tapped (key-down / key-up hold and let go)
//   at 7 key f3                the developer overlay's key, tapped through the window's events
//   at 7 look 120 -30          mouse travel in pixels
//   at 9 screenshot out.png    the next drawn frame as a PNG ("... out.png 640 360": shrunk to that size)
//   at 8 finger-down 2 900 300 a finger (by number) touching the screen at frame pixels, as a
//                              touch screen sends it through the window's events
//   at 8 finger-down-on 1 joystick  the same at the middle of a UI object on screen
//   at 8.2 finger-move 2 40 -10 that finger sliding by pixels
//   at 8.5 finger-up 2         that finger lifting where it is
//   at 9 finger-tap-on pause_btn  a finger of its own down and up at a UI object's middle
//   at 10 report               prints "report pointer locked|free ad up|none paused yes|no", and in a
//                              mission "health H magazine M carried C yaw DEGREES x X z Z" after it
//   at 12 quit                 closes the window as the player would
#pragma once

#include "window/input_mapping.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace window {

class WindowScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScriptAction {
    enum class Kind {
        press,
        click,
        click_on,
        tap,
        tap_on,
        rect,
        key,
        key_down,
        key_up,
        window_key,
        look,
        wheel,
        finger_down,
        finger_down_on,
        finger_move,
        finger_up,
        finger_tap_on,
        screenshot,
        report,
        quit
    };
    double at = 0;
    Kind kind = Kind::quit;
    std::string name;             // press, click-on, tap-on, rect, finger-down-on, finger-tap-on: the object; window_key: the key
    int finger = 0;               // finger-down, finger-down-on, finger-move, finger-up
    DeviceKey key = DeviceKey::w; // key, key-down, key-up
    float x = 0,
          y = 0; // click, tap, finger-down: frame pixels; look, finger-move: travel; wheel: x notches; screenshot: size (0: the frame's)
    std::filesystem::path path; // screenshot
    std::string text;           // the line as written, for messages
};

// In time order (a stable sort, so actions at the same second keep their order). `source`
// names the script in errors, which give its line.
std::vector<ScriptAction> parse_window_script(std::string_view script, const std::string& source);

} // namespace window

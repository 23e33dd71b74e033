// Reading window scripts.
#include "window/window_script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace window {

namespace {

// Splits on whitespace with no quoting, so an object name or a path in a script has to be a single
// word.
std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The whole word has to be a number: from_chars stops at the first character it can't use, so "6s"
// fails the end check. It also reads "inf" and "nan", which isfinite turns away.
bool parse_number(const std::string& text, double& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size() && std::isfinite(out);
}

ScriptAction parse_line(std::string_view line, const std::string& where) {
    const std::vector<std::string> words = words_of(line);
    auto fail = [&](const std::string& problem) { return WindowScriptError(where + " \"" + std::string(line) + "\": " + problem); };
    if (words.size() < 3 || words[0] != "at") throw fail("a line reads \"at SECONDS ACTION\"");
    ScriptAction action;
    action.text = std::string(line);
    if (!parse_number(words[1], action.at) || action.at < 0) throw fail("\"" + words[1] + "\" is not a number of seconds, 0 or more");
    const std::string& verb = words[2];
    const std::size_t arguments = words.size() - 3;
    auto need = [&](std::size_t count, const char* what) {
        if (arguments != count) throw fail(verb + " takes " + what);
    };
    auto number = [&](std::size_t index) {
        double value = 0;
        if (!parse_number(words[3 + index], value)) throw fail("\"" + words[3 + index] + "\" is not a number");
        return static_cast<float>(value);
    };
    auto finger = [&](std::size_t index) {
        const float value = number(index);
        if (value < 0 || value > 9 || value != static_cast<float>(static_cast<int>(value))) throw fail("a finger is a number from 0 to 9");
        return static_cast<int>(value);
    };
    if (verb == "press" || verb == "click-on" || verb == "tap-on" || verb == "rect") {
        need(1, "the name of an object");
        action.kind = verb == "press"      ? ScriptAction::Kind::press
                      : verb == "rect"     ? ScriptAction::Kind::rect
                      : verb == "click-on" ? ScriptAction::Kind::click_on
                                           : ScriptAction::Kind::tap_on;
        action.name = words[3];
    } else if (verb == "click" || verb == "tap" || verb == "look") {
        need(2, verb == "look" ? "DX DY in pixels" : "X Y in frame pixels");
        action.kind = verb == "click" ? ScriptAction::Kind::click : verb == "tap" ? ScriptAction::Kind::tap : ScriptAction::Kind::look;
        action.x = number(0);
        action.y = number(1);
    } else if (verb == "finger-down" || verb == "finger-move") {
        need(3, verb == "finger-down" ? "a finger number and X Y in frame pixels" : "a finger number and DX DY in pixels");
        action.kind = verb == "finger-down" ? ScriptAction::Kind::finger_down : ScriptAction::Kind::finger_move;
        action.finger = finger(0);
        action.x = number(1);
        action.y = number(2);
    } else if (verb == "finger-down-on") {
        need(2, "a finger number and the name of an object");
        action.kind = ScriptAction::Kind::finger_down_on;
        action.finger = finger(0);
        action.name = words[4];
    } else if (verb == "finger-up") {
        need(1, "a finger number");
        action.kind = ScriptAction::Kind::finger_up;
        action.finger = finger(0);
    } else if (verb == "finger-tap-on") {
        need(1, "the name of an object");
        action.kind = ScriptAction::Kind::finger_tap_on;
        action.name = words[3];
    } else if (verb == "wheel") {
        need(1, "a number of notches");
        action.kind = ScriptAction::Kind::wheel;
        action.x = number(0);
    } else if (verb == "key" || verb == "key-down" || verb == "key-up") {
        need(1, "a key name (w, a, s, d, e, r, q, space, shift, tab, escape, mouse_left, mouse_right, f3)");
        // F3 is the window's own, for the developer overlay: it goes through the window's events.
        if (words[3] == "f3" && verb == "key") {
            action.kind = ScriptAction::Kind::window_key;
            action.name = "F3";
            return action;
        }
        const std::optional<DeviceKey> key = device_key_named(words[3]);
        if (!key) throw fail("there is no key named \"" + words[3] + "\"");
        action.kind = verb == "key"        ? ScriptAction::Kind::key
                      : verb == "key-down" ? ScriptAction::Kind::key_down
                                           : ScriptAction::Kind::key_up;
        action.key = *key;
    } else if (verb == "screenshot") {
        if (arguments != 1 && arguments != 3) throw fail("screenshot takes the path of a PNG file, and a width and height to shrink it to");
        action.kind = ScriptAction::Kind::screenshot;
        action.path = words[3];
        if (arguments == 3) {
            action.x = number(1);
            action.y = number(2);
            if (action.x < 1 || action.y < 1 || action.x > 8192 || action.y > 8192)
                throw fail("a screenshot is 1 to 8192 pixels wide and high");
        }
    } else if (verb == "quit" || verb == "report") {
        need(0, "nothing more");
        action.kind = verb == "quit" ? ScriptAction::Kind::quit : ScriptAction::Kind::report;
    } else {
        throw fail("unknown action \"" + verb +
                   "\"; a script knows press, click, click-on, tap, tap-on, rect, key, key-down, key-up, look, wheel, finger-down, "
                   "finger-down-on, finger-move, finger-up, finger-tap-on, screenshot, report, quit");
    }
    return action;
}

} // namespace

// Reads line by line and stops at the first bad one by exception, so a caller never gets part of a
// script.
std::vector<ScriptAction> parse_window_script(std::string_view script, const std::string& source) {
    std::vector<ScriptAction> actions;
    int number = 0;
    std::size_t position = 0;
    // The <= gives the text after the last newline a pass of its own. For "a\nb" position goes 0,
    // 2, 4 and the loop ends; an empty script makes one pass and yields no actions.
    while (position <= script.size()) {
        const std::size_t end = std::min(script.find('\n', position), script.size());
        // Counted before blank and comment lines are skipped, so errors name the line as an editor
        // shows it.
        ++number;
        std::string_view line = script.substr(position, end - position);
        // A # starts a comment wherever it stands, even inside a word, so names and paths can't
        // contain one.
        line = line.substr(0, line.find('#'));
        // The \r is trimmed too, for scripts with Windows line ends.
        const auto first = line.find_first_not_of(" \t\r");
        if (first != std::string_view::npos) {
            line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
            actions.push_back(parse_line(line, source + " line " + std::to_string(number)));
        }
        position = end + 1;
    }
    // Lines may be written in any order: times 9, 6, 9 come out as 6, then the two 9s as written,
    // which keeps a finger-down ahead of its finger-move at the same second.
    std::stable_sort(actions.begin(), actions.end(), [](const ScriptAction& a, const ScriptAction& b) { return a.at < b.at; });
    return actions;
}

} // namespace window

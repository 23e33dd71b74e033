// The runner's script of player actions ("wait 2.5; press ok_btn; back") and its KEY=VALUE saved values.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

// A script or a KEY=VALUE that cannot be used; the message names the step and what is wrong.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value for the saved store: an int when the text is a 32-bit int, else the text.
struct SavedSetting {
    std::string key;
    std::variant<std::int32_t, std::string> value;

    std::string describe() const;
};

// "KEY=VALUE"; with `force_text` the value stays text even when it reads as a number.
SavedSetting parse_setting(std::string_view text, bool force_text = false);

struct Step {
    enum class Kind { press, back, wait, wait_for, frames, set };
    Kind kind = Kind::wait;
    std::string name;     // press, wait-for: the object's name
    double seconds = 0;   // wait
    int frames = 0;       // frames
    SavedSetting setting; // set
    std::string text;     // the step as written, for the report
};

// Steps are separated by ';' or new lines; '#' starts a comment that runs to the end of the line.
// `source` names where the script came from in error messages ("--do", a file name).
std::vector<Step> parse_script(std::string_view script, const std::string& source);

// The verbs a script knows, for usage messages.
std::string_view script_verbs();

} // namespace app

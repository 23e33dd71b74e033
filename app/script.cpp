// Reading the runner's scripts and KEY=VALUE settings.
#include "app/script.hpp"

#include <charconv>
#include <cmath>

namespace app {

namespace {

// Returns a view into the same characters, so the source must outlive it. The "\r" is dropped
// because scripts are split at "\n" alone, which leaves one at the end of lines written on
// Windows.
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The whole text must be the number: "12abc", a leading blank or "+", and values too large for the
// type are refused.
template <class Number> bool parse_whole(std::string_view text, Number& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, out);
    return error == std::errc{} && ptr == end;
}

// Expects trimmed text that is not empty. The verb ends at the first blank and all the rest is one
// argument, so "press Big Button" names the object "Big Button". `where` goes in front of every
// error message.
Step parse_step(std::string_view text, const std::string& where) {
    Step step;
    step.text = std::string(text);
    const auto blank = text.find_first_of(" \t");
    const std::string_view verb = text.substr(0, blank);
    const std::string_view argument = blank == std::string_view::npos ? std::string_view{} : trim(text.substr(blank));
    // Builds the error and leaves the throwing to the caller.
    auto fail = [&](const std::string& problem) -> ScriptError {
        return ScriptError(where + " \"" + std::string(text) + "\": " + problem);
    };
    auto need_argument = [&](const char* what) {
        if (argument.empty()) throw fail(std::string(verb) + " needs " + what);
    };

    if (verb == "press" || verb == "wait-for") {
        need_argument("the name of an object");
        step.kind = verb == "press" ? Step::Kind::press : Step::Kind::wait_for;
        step.name = std::string(argument);
    } else if (verb == "back") {
        if (!argument.empty()) throw fail("back takes no argument");
        step.kind = Step::Kind::back;
    } else if (verb == "wait") {
        need_argument("a number of seconds");
        // from_chars also reads "inf" and "nan". An infinite wait would not end by itself, and nan
        // would slip past the test for less than 0.
        if (!parse_whole(argument, step.seconds) || !std::isfinite(step.seconds) || step.seconds < 0)
            throw fail("wait takes a number of seconds, 0 or more");
        step.kind = Step::Kind::wait;
    } else if (verb == "frames") {
        need_argument("a number of frames");
        if (!parse_whole(argument, step.frames) || step.frames < 0) throw fail("frames takes a whole number, 0 or more");
        step.kind = Step::Kind::frames;
    } else if (verb == "set" || verb == "set-text") {
        need_argument("KEY=VALUE");
        try {
            // The error from parse_setting knows nothing of the script, so it is wrapped again
            // with the place and the step.
            step.setting = parse_setting(argument, verb == "set-text");
        } catch (const ScriptError& e) {
            throw fail(e.what());
        }
        step.kind = Step::Kind::set;
    } else {
        throw fail("unknown action \"" + std::string(verb) + "\"; a script knows " + std::string(script_verbs()));
    }
    return step;
}

} // namespace

std::string SavedSetting::describe() const {
    // Quotes mark a text, so the text "5" and the number 5 can be told apart.
    if (const auto* number = std::get_if<std::int32_t>(&value)) return key + "=" + std::to_string(*number);
    return key + "=\"" + std::get<std::string>(value) + "\"";
}

SavedSetting parse_setting(std::string_view text, bool force_text) {
    // Split at the first '=', so "a=b=c" gives the key "a" and the value "b=c". The value is kept
    // as written, blanks included, and may be empty.
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) throw ScriptError("\"" + std::string(text) + "\" is not KEY=VALUE");
    const std::string_view key = text.substr(0, equals);
    if (trim(key).empty() || trim(key) != key)
        throw ScriptError("\"" + std::string(text) + "\" has no key before '=' (or blanks around it)");
    const std::string_view value = text.substr(equals + 1);
    SavedSetting setting{std::string(key), std::string(value)};
    std::int32_t number = 0;
    // "12" becomes an int, while "3000000000" does not fit in 32 bits and stays text. So do "1.5"
    // and an empty value.
    if (!force_text && parse_whole(value, number)) setting.value = number;
    return setting;
}

std::vector<Step> parse_script(std::string_view script, const std::string& source) {
    std::vector<Step> steps;
    int line = 1;
    int step_number = 0;
    std::size_t position = 0;
    // A search that finds nothing is clamped to the end of the script, so the last line needs no
    // line break; the position then moves past the end and the loop stops.
    while (position <= script.size()) {
        const auto line_end = std::min(script.find('\n', position), script.size());
        std::string_view line_text = script.substr(position, line_end - position);
        // Comments are cut before the line is split at ';', so a semicolon inside a comment starts
        // no step.
        line_text = line_text.substr(0, line_text.find('#'));
        std::size_t start = 0;
        while (start <= line_text.size()) {
            const auto stop = std::min(line_text.find(';', start), line_text.size());
            const std::string_view text = trim(line_text.substr(start, stop - start));
            if (!text.empty()) {
                ++step_number;
                // A script on one line is located by step, as in "--do step 2"; one with line
                // breaks by line number. Blank steps are skipped and not counted.
                const std::string where = source + (script.find('\n') == std::string_view::npos ? " step " + std::to_string(step_number)
                                                                                                : " line " + std::to_string(line));
                steps.push_back(parse_step(text, where));
            }
            start = stop + 1;
        }
        position = line_end + 1;
        ++line;
    }
    return steps;
}

// This list is written by hand and must match the verbs parse_step accepts; it also appears in the
// error for an unknown action.
std::string_view script_verbs() { return "press NAME, wait-for NAME, back, wait SECONDS, frames N, set KEY=VALUE, set-text KEY=VALUE"; }

} // namespace app

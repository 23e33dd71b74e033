// Bounded JSON input.
#include "platform/json_input.hpp"

#include <string>

namespace platform {

// Bounds JSON text before and during parsing. parse_untrusted_json checks the length, scans the
// raw text with json_nesting_depth, and then runs the parser with a callback that repeats the
// depth test. The scan tracks only strings, escapes and brackets, so malformed text gets a depth
// too and its syntax fault is left to the parser.
int json_nesting_depth(std::string_view text, int stop_after) {
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        switch (c) {
        case '"':
            in_string = true;
            break;
        case '[':
        case '{':
            ++depth;
            if (depth > deepest) deepest = depth;
            // The result is then stop_after + 1, not the true depth: with 64, the scan ends at the
            // 65th open bracket.
            if (deepest > stop_after) return deepest;
            break;
        case ']':
        case '}':
            // Stray closing brackets cannot push the depth below zero and hide later nesting:
            // "]][" still counts 1.
            if (depth > 0) --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

Outcome<nlohmann::json> parse_untrusted_json(std::string_view text, int max_depth, std::size_t max_bytes) {
    using Result = Outcome<nlohmann::json>;
    if (text.size() > max_bytes)
        return Result::failure("the JSON text is " + std::to_string(text.size()) + " bytes long; at most " + std::to_string(max_bytes) +
                               " are accepted");
    if (json_nesting_depth(text, max_depth) > max_depth)
        return Result::failure("the JSON text nests arrays or objects deeper than " + std::to_string(max_depth) + " levels");

    // The parser's own callback sees every nesting level too, in case the scan and the
    // parser ever disagree about where a string ends.
    bool too_deep = false;
    // It reports the depth outside the container that starts, so the top level is 0.
    const auto refuse_deep = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        // With max_depth 2, containers starting at depths 0 and 1 pass and a third level, reported
        // as 2, is refused, matching the scan.
        if (depth >= max_depth &&
            (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start))
            too_deep = true;
        // Returning false discards values but does not make the parser fail, so too_deep is tested
        // again after parsing.
        return !too_deep;
    };
    try {
        nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), refuse_deep);
        if (too_deep) return Result::failure("the JSON text nests arrays or objects deeper than " + std::to_string(max_depth) + " levels");
        return Result::success(std::move(value));
    } catch (const nlohmann::json::exception& e) {
        return Result::failure(std::string("the JSON text does not parse: ") + e.what());
    }
}

} // namespace platform

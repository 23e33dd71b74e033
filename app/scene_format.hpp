// The one layout of scene and template files, so that two designers' edits diff as their
// changes and nothing else: short arrays of scalars on one line, one key per line for
// objects, 2-space indent, lines kept within 120 characters where the data allows it.
// Only the spaces and line breaks between tokens change; keys, strings and numbers are
// written back exactly as they were typed, so a formatted file means what it meant.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::size_t scene_line_limit = 120;

// Text the game cannot read as JSON; `line` and `column` (from 1) point at the fault.
class SceneFormatError : public std::runtime_error {
public:
    SceneFormatError(int line, int column, const std::string& message) : std::runtime_error(message), line_(line), column_(column) {}
    int line() const { return line_; }
    int column() const { return column_; }

private:
    int line_;
    int column_;
};

// `text` in the game's layout, ending in one newline. Throws SceneFormatError when it is
// not JSON or nests deeper than a scene file may.
std::string format_scene_text(std::string_view text);

} // namespace app

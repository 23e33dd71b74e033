// Where the game finds its scene files and its font. An installed game keeps them beside its
// executable (bin/zombie-mission and share/zombie-mission/); an executable in its build folder
// reads the source tree's scenes and the system font the build was configured with. A folder
// given with --content wins over both.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <vector>

namespace app {

// The help line of every command's --content option.
inline constexpr const char* content_help =
    "Folder of the scene files and build_list.json (default: the installed ones, or the source tree's from a build folder)";

// Nothing the game needs is where it looked; the message names every place tried.
class ContentNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The places looked at for one of the game's files, in order: `installed` under the install
// tree's share/zombie-mission/, then `in_build` when `executable` sits in a build folder (a
// copied or installed executable never reads a source tree left on the machine).
std::vector<std::filesystem::path> search_places(const std::filesystem::path& executable, const std::filesystem::path& installed,
                                                 const std::filesystem::path& in_build);

// The folder of scenes, templates and build_list.json: `asked` when given, else the first
// place that holds a build list. Throws ContentNotFound.
std::filesystem::path find_content(const std::filesystem::path& asked, const std::filesystem::path& executable);
// The font the window draws its text with. Throws ContentNotFound.
std::filesystem::path find_font(const std::filesystem::path& executable);

// This process's executable file.
std::filesystem::path running_executable();

// For a command about to run: the content folder, or none after a message on `err`.
std::optional<std::filesystem::path> content_for_run(const std::filesystem::path& asked, std::ostream& err);

} // namespace app

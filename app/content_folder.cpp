// Finding the game's content beside its executable or in the source tree of a build.
#include "app/content_folder.hpp"

#include <ostream>
#include <string>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

// Where the build put the game's files: the install tree's data folder as seen from bin/, and
// what an executable in the build folder reads instead.
const fs::path share_from_bin = ZM_SHARE_FROM_BIN;
const fs::path source_scenes = ZM_DATA_DIR;
const fs::path build_font = ZM_FONT_FILE;

bool in_build_folder(const fs::path& executable) {
    std::error_code ignored;
    return fs::exists(executable.parent_path() / "CMakeCache.txt", ignored);
}

std::string listed(const std::vector<fs::path>& places) {
    std::string list;
    for (const fs::path& place : places)
        list += (list.empty() ? "" : ", ") + place.string();
    return list;
}

template <class Holds> fs::path first_place(const std::vector<fs::path>& places, Holds holds, const std::string& what) {
    for (const fs::path& place : places)
        if (holds(place)) return place;
    throw ContentNotFound("no " + what + " found; looked in " + listed(places));
}

} // namespace

std::vector<fs::path> search_places(const fs::path& executable, const fs::path& installed, const fs::path& in_build) {
    std::vector<fs::path> places{(executable.parent_path() / share_from_bin / installed).lexically_normal()};
    if (in_build_folder(executable)) places.push_back(in_build);
    return places;
}

fs::path find_content(const fs::path& asked, const fs::path& executable) {
    if (!asked.empty()) {
        std::error_code ignored;
        if (!fs::is_directory(asked, ignored)) throw ContentNotFound("the content folder " + asked.string() + " does not exist");
        return asked;
    }
    const auto holds_build_list = [](const fs::path& place) {
        std::error_code ignored;
        return fs::is_regular_file(place / "build_list.json", ignored);
    };
    return first_place(search_places(executable, "scenes", source_scenes), holds_build_list, "scene files (a folder with build_list.json)");
}

fs::path find_font(const fs::path& executable) {
    const auto is_file = [](const fs::path& place) {
        std::error_code ignored;
        return fs::is_regular_file(place, ignored);
    };
    return first_place(search_places(executable, fs::path("fonts") / build_font.filename(), build_font), is_file, "font");
}

fs::path running_executable() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) throw ContentNotFound("cannot tell where the game's executable is: " + error.message());
    return self;
}

std::optional<fs::path> content_for_run(const fs::path& asked, std::ostream& err) {
    try {
        return find_content(asked, asked.empty() ? running_executable() : fs::path{});
    } catch (const ContentNotFound& e) {
        err << "zombie-mission: " << e.what() << "\n";
        return std::nullopt;
    }
}

} // namespace app

// The `fmt` command over files and folders of scene data.
#include "app/format_command.hpp"

#include "app/content_folder.hpp"
#include "app/runner.hpp"
#include "app/scene_format.hpp"
#include "app/whole_file.hpp"
#include "platform/durable_file.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace app {

namespace {

namespace fs = std::filesystem;

// Written beside the file and renamed over it, so a formatter stopped halfway leaves the
// old file whole; the file keeps its permissions.
bool replace_text(const fs::path& file, const std::string& text) {
    std::error_code unknown;
    const fs::perms kept = fs::status(file, unknown).permissions();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (!platform::replace_file_durably(file, {bytes, text.size()}).empty()) return false;
    if (!unknown) fs::permissions(file, kept, unknown);
    return true;
}

// The .json files below `folder`, in a fixed order so that reports compare.
std::vector<fs::path> json_files_in(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<fs::path> files_to_format(const FormatArguments& args, const fs::path& content) {
    if (args.files.empty()) return json_files_in(content);
    std::vector<fs::path> files;
    for (const auto& named : args.files) {
        std::error_code failed;
        if (fs::is_directory(named, failed)) {
            const auto inside = json_files_in(named);
            files.insert(files.end(), inside.begin(), inside.end());
        } else {
            files.emplace_back(named);
        }
    }
    return files;
}

} // namespace

void add_format_options(CLI::App& command, FormatArguments& args) {
    command.add_option("FILES", args.files, "Scene, template or other data files, or folders of them (default: every .json of --content)")
        ->type_name("PATH");
    command.add_option("--content", args.content_dir, std::string(content_help) + "; formatted when no FILES are given")
        ->type_name("PATH")
        ->check(CLI::ExistingDirectory);
    command.add_flag("--check", args.check, "Write nothing; name the files that would change and exit 1 when there is one");
}

int run_format(const FormatArguments& args, std::ostream& out, std::ostream& err) {
    int unformatted = 0;
    bool refused = false;
    fs::path content;
    if (args.files.empty()) {
        const auto found = content_for_run(args.content_dir, err);
        if (!found) return 2;
        content = *found;
    }
    for (const auto& file : files_to_format(args, content)) {
        const auto text = read_whole_file(file);
        if (!text) {
            err << file.string() << ": cannot be read (missing or not accessible)\n";
            refused = true;
            continue;
        }
        std::string formatted;
        try {
            formatted = format_scene_text(*text);
        } catch (const SceneFormatError& e) {
            err << file.string() << ':' << e.line() << ':' << e.column() << ": " << e.what() << '\n';
            refused = true;
            continue;
        }
        if (formatted == *text) continue;
        ++unformatted;
        if (args.check) {
            out << file.string() << '\n';
        } else if (replace_text(file, formatted)) {
            out << "formatted " << file.string() << '\n';
        } else {
            err << file.string() << ": cannot be written\n";
            refused = true;
        }
    }
    if (refused) return exit_bad_input;
    if (args.check && unformatted > 0) {
        err << unformatted << (unformatted == 1 ? " file is" : " files are")
            << " not in the scene layout; `zombie-mission fmt` rewrites them\n";
        return exit_failed;
    }
    return exit_ok;
}

} // namespace app

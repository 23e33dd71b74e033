// The `fmt` command: rewrites scene and template files in the game's one layout, or with
// --check only names the files that are not in it.
#pragma once

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace app {

struct FormatArguments {
    // Files or folders (their .json files, recursively); none: the whole content folder.
    std::vector<std::string> files;
    std::string content_dir; // empty: the installed scenes, or the source tree's from a build folder
    bool check = false;
};

void add_format_options(CLI::App& command, FormatArguments& args);

// 0: every file is (now) in the layout; 1 (--check): some file would change, each named on
// `out`; 2: a file could not be read or is not JSON, each named with its line on `err`.
int run_format(const FormatArguments& args, std::ostream& out, std::ostream& err);

} // namespace app

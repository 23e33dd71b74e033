// The `check` command: every scene of the build list and every template of a content folder,
// with every error found printed, not only the first.
#pragma once

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

namespace app {

// Exit status of a check that found an error, or found no content folder.
inline constexpr int exit_check_failed = 2;

struct CheckArguments {
    std::string content_dir; // empty: the installed scenes, or the source tree's from a build folder
};

void add_check_options(CLI::App& command, CheckArguments& args);
// Prints one line per error and a summary line; 0 when the folder is clean.
int run_check(const CheckArguments& args, std::ostream& out, std::ostream& err);

} // namespace app

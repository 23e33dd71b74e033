// The `replay` command: a recording played headless, its screen report printed, and its digests checked.
#pragma once

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

namespace app {

struct ReplayArguments {
    std::string file;
    std::string content;
};

void add_replay_options(CLI::App& command, ReplayArguments& args);
// 0 when the replay ends as the recording did, 1 when it differs, 2 for a recording it refuses.
int run_replay(const ReplayArguments& args, std::ostream& out, std::ostream& err);

} // namespace app

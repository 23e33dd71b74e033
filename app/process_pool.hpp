// Child processes of this executable run side by side, a fixed number at a time, each with
// its output collected; the balance report farms its missions out this way so that every
// core plays a mission of its own.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace app {

struct ChildJob {
    std::vector<std::string> arguments; // after the executable's name
    std::string out;                    // what it printed
    std::string err;
    int status = -1; // its exit status; -1 when it could not start or was killed
};

// Runs every job with `executable` (looked up on PATH when it has no folder), at most `parallel` at once, in the order given; `done`
// is called in this process as each one ends. Throws std::runtime_error when a child cannot start (or polling fails), and passes
// on what `done` throws; the children still running then are killed and reaped first.
void run_children(const std::filesystem::path& executable, std::vector<ChildJob>& jobs, int parallel,
                  const std::function<void(const ChildJob&)>& done);

} // namespace app

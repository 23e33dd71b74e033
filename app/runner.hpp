// The headless runner: a starting scene, saved values and a script of player actions, reported as a player sees them.
#pragma once

#include "app/ad_session.hpp"
#include "app/replay_file.hpp"
#include "app/script.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

struct RunOptions {
    // Empty: the installed game's scenes, or the source tree's from a build folder (app/content_folder).
    std::filesystem::path content_dir;
    // Empty: a fresh temporary folder, removed at exit, so that runs repeat.
    std::filesystem::path data_dir;
    // None: the scene at build position 0.
    std::optional<std::string> scene;
    std::vector<SavedSetting> settings;
    std::vector<Step> steps;
    double frame_time = 1.0 / 60.0;
    std::uint64_t seed = 1;
    // How long the game runs on after the last step.
    double tail_seconds = 3;
    bool verbose = false;
    AdOptions ads;
    // Non-empty: the run is recorded to this file for `replay` (app/run_recording).
    std::filesystem::path record_file;
    // As the window runs: on the desktop platform, with ads that only the player closes.
    bool desktop = false;
    // Set: the run plays this recording's steps instead of a script, and checks its digests.
    const Recording* replay = nullptr;
};

// Exit statuses of a run.
inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1;    // a press found nothing to press, or the run broke off
inline constexpr int exit_bad_input = 2; // bad arguments, a data folder that cannot be made, or the starting scene was refused

// Plays the run, printing the report to `out` and refusals to `err`; returns the exit status.
int run_sim(RunOptions options, std::ostream& out, std::ostream& err);

} // namespace app

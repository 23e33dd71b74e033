// The `window` command: the game in a window, driven by the player or by a script, and its
// frames-per-second bench; also what runs without a command when a display exists.
#pragma once

#include "window/window_options.hpp"

#include <CLI/CLI.hpp>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace app {

struct WindowArguments {
    window::WindowOptions options;
    window::BenchOptions bench;
    bool run_bench = false;
    // In a mission the "human" computer player plays, through the window's input.
    bool autoplay = false;
    std::uint64_t seed = 0;
    std::vector<std::string> remote_values; // remote settings over the bundled ones
    std::string record_file;                // the run kept for `replay`
    std::string replay_file;                // a recording played in the window
    // Given on the command line, these win over the player's settings for the run.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    float field_of_view = 60;
    CLI::Option* width_option = nullptr;
    CLI::Option* height_option = nullptr;
    CLI::Option* fullscreen_option = nullptr;
    CLI::Option* field_of_view_option = nullptr;
};

void add_window_options(CLI::App& command, WindowArguments& args);
int run_window_command(WindowArguments args, std::chrono::steady_clock::time_point launched, std::ostream& out, std::ostream& err);

// Without a command: the window when one can be opened here, the headless demo otherwise.
bool window_can_open();
int run_default_window(std::chrono::steady_clock::time_point launched, std::ostream& out, std::ostream& err);

} // namespace app

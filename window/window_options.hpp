// How the window build is started: window shape, data, script, and what to print.
#pragma once

#include "menus/display_settings.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace window {

class InputMapping;

// What a recording or a replay does around each simulation step of the window.
struct StepHooks {
    // Just before the step's frame, with what the window did to the game itself since the last
    // step, besides the input: "back", "change_weapon", "pause", "close_ad", "view FOV HEIGHT".
    std::function<void(engine::Application&, const std::vector<std::string>& window_calls)> before;
    std::function<bool(engine::Application&)> after; // false: the run is over
    std::function<bool(engine::Application&)> end;   // before the quit steps; false: the run failed
};

struct WindowOptions {
    std::string scene; // empty: the scene at build position 0
    // Unset: as the player's settings say (the settings panel of the main menu).
    std::optional<int> width;
    std::optional<int> height;
    std::optional<bool> fullscreen;
    std::optional<float> field_of_view;
    // For this run only: the player's saved setting stays as it is.
    std::optional<menus::ShadowSetting> shadows;
    // Draw on an OpenGL ES 3.0 context, as a phone would, instead of desktop OpenGL 3.3 core.
    bool gles = false;
    // The scene files and the font; the executable finds them (app/content_folder).
    std::filesystem::path content_dir;
    std::filesystem::path font_file;
    // Empty: the player's own data folder, where the game keeps its progress.
    std::filesystem::path data_dir;
    std::filesystem::path script_file;
    // Simulated seconds after which the window closes by itself (0: when the player closes it).
    double seconds = 0;
    std::optional<std::uint64_t> seed; // none: a new one each run, or 1 when a script drives the window
    bool verbose = false;
    // Launch time, for the start-up figure printed with --verbose.
    std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
    // Runs on the new application before its first scene loads (the ad session, saved values).
    std::function<void(engine::Application&)> prepare;
    // Runs before every simulation step with the window's input mapping and the step's seconds:
    // a computer player's hands on the window's devices.
    std::function<void(engine::Application&, InputMapping&, double)> before_step;
    StepHooks step_hooks;
};

struct BenchOptions {
    double seconds = 20;
    int width = 1280;
    int height = 720;
    int mode = 1;
    int level = 10;
    std::string shadows; // "off", "low" or "high" for this run; empty: as the settings say
};

// Plays the game in a window until the player closes it (or the script quits); the exit status.
// Every component class the scenes name must be registered first, as for the headless runner.
int run_window(const WindowOptions& options, std::ostream& out, std::ostream& err);

// Frames per second at the busiest moment of a level, printed to `out`; the exit status.
int run_window_bench(const WindowOptions& options, const BenchOptions& bench, std::ostream& out, std::ostream& err);

// Whether a window can be opened on this machine now.
bool window_available();

} // namespace window

// Options of the window command.
#include "app/window_command.hpp"

#include "app/ad_session.hpp"

namespace app {

void add_window_options(CLI::App& command, WindowArguments& args) {
    window::WindowOptions& o = args.options;
    command.add_option("--scene", o.scene, "Scene to start in (default: the scene at build position 0)")->type_name("NAME");
    command.add_option("--width", o.width, "Width of the window in pixels")->check(CLI::Range(320, 7680))->capture_default_str();
    command.add_option("--height", o.height, "Height of the window in pixels")->check(CLI::Range(240, 4320))->capture_default_str();
    command.add_flag("--fullscreen", o.fullscreen, "Fill the screen");
    command.add_option("--data-dir", o.data_dir, "Persistent data folder (default: the player's own, where progress is kept)")->type_name("DIR");
    command.add_option("--content", o.content_dir, "Folder of the scene files and build_list.json")
        ->type_name("PATH")
        ->check(CLI::ExistingDirectory)
        ->capture_default_str();
    command.add_option("--script", o.script_file, "Timed input, one \"at SECONDS ACTION\" a line (press, click, key, look, screenshot, quit)")
        ->type_name("FILE")
        ->check(CLI::ExistingFile);
    command.add_option("--seconds", o.seconds, "Close the window after this many simulated seconds (0: when the player closes it)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    command.add_option("--seed", args.seed, "Seed of the game's random numbers (default: a new one each run; 1 with a script)");
    command.add_option("--fov", o.field_of_view, "Vertical field of view in degrees")->check(CLI::Range(40.0, 110.0))->capture_default_str();
    command.add_flag("--verbose", o.verbose, "Print the engine's info log lines and the start-up time");
    command.add_flag("--bench", args.run_bench, "Measure frames per second at the busiest moment of a level instead of playing");
    command.add_option("--bench-seconds", args.bench.seconds, "Simulated seconds the bench measures")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    command.add_option("--bench-level", args.bench.level, "Level of mode 1 the bench plays")->check(CLI::Range(1, 20))->capture_default_str();
}

int run_window_command(WindowArguments args, std::chrono::steady_clock::time_point launched, std::ostream& out, std::ostream& err) {
    args.options.launched = launched;
    if (args.seed != 0) args.options.seed = args.seed;
    args.options.prepare = [](engine::Application& app) { apply_ad_options(app, {}); };
    if (args.run_bench) return window::run_window_bench(args.options, args.bench, out, err);
    return window::run_window(args.options, out, err);
}

bool window_can_open() { return window::window_available(); }

int run_default_window(std::chrono::steady_clock::time_point launched, std::ostream& out, std::ostream& err) {
    return run_window_command({}, launched, out, err);
}

} // namespace app

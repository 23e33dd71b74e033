// Options of the window command.
#include "app/window_command.hpp"

#include "app/ad_session.hpp"
#include "app/autoplay.hpp"
#include "app/autoplay_human.hpp"
#include "app/content_folder.hpp"
#include "app/register_all_components.hpp"
#include "app/runner.hpp"
#include "app/window_recording.hpp"
#include "engine/application.hpp"
#include "game/store_keys.hpp"

#include <memory>
#include <optional>

namespace app {

namespace {

// A human player for each mission the window plays, made when the mission scene comes up.
std::function<void(engine::Application&, window::InputMapping&, double)> human_hands(std::uint64_t seed) {
    // A std::function may be copied, so the player sits behind a shared pointer and all copies
    // drive the same one. The optional is empty while no mission is on.
    auto player = std::make_shared<std::optional<HumanPlayer>>();
    return [player, seed](engine::Application& app, window::InputMapping& hands, double step_seconds) {
        // Outside the mission scene the player is dropped, so the next mission starts with a fresh
        // one.
        if (app.scenes().active() != mission_scene) {
            player->reset();
            return;
        }
        // Made on the first step of the mission, which is when the selected mode is read from the
        // store.
        if (!*player) player->emplace(app, store_keys::SelectMode.get(app.store()), seed, &hands);
        (*player)->before_frame(step_seconds);
    };
}

} // namespace

void add_window_options(CLI::App& command, WindowArguments& args) {
    window::WindowOptions& o = args.options;
    command.add_option("--scene", o.scene, "Scene to start in (default: the scene at build position 0)")->type_name("NAME");
    args.width_option = command.add_option("--width", args.width, "Width of the window in pixels (default: the settings', 1280 at first)")
                            ->check(CLI::Range(320, 7680));
    args.height_option =
        command.add_option("--height", args.height, "Height of the window in pixels (default: the settings', 720 at first)")
            ->check(CLI::Range(240, 4320));
    args.fullscreen_option = command.add_flag("--fullscreen", args.fullscreen, "Fill the screen (default: as the settings say)");
    command.add_option("--data-dir", o.data_dir, "Persistent data folder (default: the player's own, where progress is kept)")
        ->type_name("DIR");
    command.add_option("--content", o.content_dir, content_help)->type_name("PATH")->check(CLI::ExistingDirectory);
    auto* script =
        command
            .add_option("--script", o.script_file,
                        "Timed input, one \"at SECONDS ACTION\" a line (press, click, tap, key, look, finger-down, finger-move, finger-up, "
                        "finger-tap-on, screenshot, report, quit)")
            ->type_name("FILE")
            ->check(CLI::ExistingFile);
    command.add_option("--seconds", o.seconds, "Close the window after this many simulated seconds (0: when the player closes it)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    command.add_option("--seed", args.seed, "Seed of the game's random numbers (default: a new one each run; 1 with a script)");
    args.field_of_view_option =
        command.add_option("--fov", args.field_of_view, "Vertical field of view in degrees (default: the settings', 60 at first)")
            ->check(CLI::Range(40.0, 110.0));
    command
        .add_option("--remote", args.remote_values,
                    "A remote setting over the bundled ones, e.g. showAds=false (VALUE as JSON when it parses)")
        ->type_name("KEY=VALUE");
    command.add_flag("--gles", o.gles, "Draw on an OpenGL ES 3.0 context, as a phone does, instead of desktop OpenGL 3.3 core");
    command.add_flag("--verbose", o.verbose, "Print the engine's info log lines and the start-up time");
    auto* autoplay = command.add_flag("--autoplay", args.autoplay,
                                      "In a mission, let the computer player with a person's limits play (for demos and screenshots)");
    auto* bench =
        command.add_flag("--bench", args.run_bench, "Measure frames per second at the busiest moment of a level instead of playing");
    command.add_option("--bench-seconds", args.bench.seconds, "Simulated seconds the bench measures")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    auto* record = command.add_option("--record", args.record_file, "Record the run to a file that `replay` (or --replay) plays again")
                       ->type_name("FILE");
    command
        .add_option("--replay", args.replay_file, "Play a recording made by window --record in the window, and check it ends as recorded")
        ->type_name("FILE")
        ->check(CLI::ExistingFile)
        ->excludes(record)
        ->excludes(autoplay)
        ->excludes(script)
        ->excludes(bench);
    command.add_option("--bench-level", args.bench.level, "Level of mode 1 the bench plays")
        ->check(CLI::Range(1, 20))
        ->capture_default_str();
    command.add_option("--bench-shadows", args.bench.shadows, "Shadows the bench draws with (default: as the settings say)")
        ->check(CLI::IsMember({"off", "low", "high"}));
}

int run_window_command(WindowArguments args, std::chrono::steady_clock::time_point launched, std::ostream& out, std::ostream& err) {
    args.options.launched = launched;
    if (args.width_option && args.width_option->count() > 0) args.options.width = args.width;
    if (args.height_option && args.height_option->count() > 0) args.options.height = args.height;
    if (args.fullscreen_option && args.fullscreen_option->count() > 0) args.options.fullscreen = args.fullscreen;
    if (args.field_of_view_option && args.field_of_view_option->count() > 0) args.options.field_of_view = args.field_of_view;
    if (args.seed != 0) args.options.seed = args.seed;
    AdOptions ads;
    ads.remote_values = args.remote_values;
    args.options.prepare = [ads](engine::Application& app) { apply_ad_options(app, ads); };
    if (args.autoplay) args.options.before_step = human_hands(args.seed == 0 ? 1 : args.seed);
    try {
        const std::filesystem::path self = running_executable();
        args.options.content_dir = find_content(args.options.content_dir, self);
        args.options.font_file = find_font(self);
    } catch (const ContentNotFound& e) {
        err << "zombie-mission: " << e.what() << "\n";
        return exit_bad_input;
    }
    try {
        if (!args.record_file.empty()) record_window_run(args.options, ads, args.record_file, out);
    } catch (const std::exception& e) {
        err << "zombie-mission: " << e.what() << "\n";
        return exit_bad_input;
    }
    if (!args.replay_file.empty())
        if (const std::optional<int> refused = replay_in_window(args.options, args.replay_file, out, err)) return *refused;
    register_all_components();
    if (args.options.width) args.bench.width = *args.options.width;
    if (args.options.height) args.bench.height = *args.options.height;
    if (args.run_bench) return window::run_window_bench(args.options, args.bench, out, err);
    return window::run_window(args.options, out, err);
}

bool window_can_open() { return window::window_available(); }

// For a start without a command line: empty arguments leave size, fullscreen and field of view to
// the saved settings.
int run_default_window(std::chrono::steady_clock::time_point launched, std::ostream& out, std::ostream& err) {
    return run_window_command({}, launched, out, err);
}

} // namespace app

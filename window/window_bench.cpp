// Frames per second of the window build at the busiest moment of a mission: every wave of the
// level on and every zombie hunting the player, who runs up and down the street.
#include "engine/application.hpp"
#include "engine/ui/button.hpp"
#include "game/level_handeling.hpp"
#include "game/store_keys.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_registry.hpp"
#include "kit/player/fps_player.hpp"
#include "menus/display_settings.hpp"
#include "window/game_window.hpp"
#include "window/gl.hpp"
#include "window/window_options.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace window {

namespace {

using Clock = std::chrono::steady_clock;
// One simulation step per drawn frame in every loop here, so simulated time follows the frame
// count and not the wall clock.
constexpr double step = FixedStepClock::step_seconds;

double ms_between(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

// The instructions read, the waves' thresholds crossed and every zombie sent after the player.
kit::FPSPlayer& busiest_moment(GameWindow& game, const BenchOptions& bench) {
    // The order matters: the store is set before the scene starts, the level is opened through its
    // OK button, the wave count is dipped and restored, and only then are the zombies sent, so
    // that those spawned during the dip are in the registry when it is walked.
    engine::Application& app = game.app();
    store_keys::SelectMode.set(app.store(), bench.mode);
    store_keys::SelectLevel.set(app.store(), bench.level);
    game.start("game_play");
    auto& state = n_level_handeling::level_handeling::state(app);
    // The button may appear some steps into the scene, so it is looked up and pressed again before
    // each step until the level sets is_time. The cap of 2000 steps turns a level that never opens
    // into an error instead of an endless loop.
    for (int i = 0; i < 2000 && !state.is_time; ++i) {
        if (engine::Object* ok = app.world().find("ok_btn")) ok->get<engine::Button>()->press();
        game.step(step);
    }
    if (!state.is_time) throw std::runtime_error("the OK button of the level never came");
    kit::FPSPlayer* player = kit::FPSPlayer::find(app);
    if (!player) throw std::runtime_error("game_play has no player");
    // The player has to live through the hunt it is measured in.
    player->hitPoints = player->maximumHitPoints = 1e9f;
    // Kept because the count is about to be overwritten; the level gets its real total back after
    // the dip.
    const int target = state.i_totSoldier;
    state.i_totSoldier = 0;
    // The zero has to last while steps run, since the level can react to it only inside a step:
    // 0.2 simulated seconds.
    for (double t = 0; t < 0.2; t += step)
        game.step(step);
    state.i_totSoldier = target;
    for (kit::AI* zombie : kit::NPCRegistry::of(app).faction(kit::faction_zombies))
        zombie->hunt_player();
    // One more simulated second gets the hunt moving before the caller starts to measure.
    for (double t = 0; t < 1.0; t += step)
        game.step(step);
    return *player;
}

// Nearest-rank percentile, with share from 0 to 1. The vector is taken by value because it is
// sorted here, and the caller's samples stay in frame order.
double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Adding 0.5 before the cast rounds to the nearest index: 11 values at share 0.9 give 9 + 0.5,
    // so index 9, the tenth smallest. Share 1 gives the maximum. The empty case has to return
    // earlier, as size() - 1 would wrap.
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// The sum starts from 0.0 and not 0, because accumulate adds in the type of its start value and an
// int would cut off the fractions.
double mean(const std::vector<double>& values) {
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

} // namespace

int run_window_bench(const WindowOptions& given, const BenchOptions& bench, std::ostream& out, std::ostream& err) {
    WindowOptions options = given;
    options.width = bench.width;
    options.height = bench.height;
    options.fullscreen = false;
    options.seed = options.seed.value_or(1);
    for (const auto& [value, name] : enum_names(menus::ShadowSetting{}))
        if (name == bench.shadows) options.shadows = value;
    try {
        GameWindow game(options, false, err);
        game.wait_for_surfaces();
        kit::FPSPlayer& player = busiest_moment(game, bench);
        const engine::Vec3 start = player.transform().position();
        game.set_profiling(true);
        std::vector<double> frames, simulation, drawing, shadow_pass, scene_pass, ui_pass;
        std::vector<int> draw_calls, instances, particles;
        const int frame_count = static_cast<int>(bench.seconds / step);
        for (int frame = 0; frame < frame_count; ++frame) {
            if (!game.poll_events()) break;
            kit::PlayerCommand command;
            // Up and down the clear lane at walking pace, so the hunt never settles round the player.
            command.move_towards = start + ((frame / 540) % 2 == 0 ? engine::Vec3(0, 0, 42) : engine::Vec3(0, 0, 6));
            player.drive(command);
            const Clock::time_point begin = Clock::now();
            game.step(step);
            const Clock::time_point simulated = Clock::now();
            game.render(1);
            game.present();
            glFinish();
            const Clock::time_point end = Clock::now();
            frames.push_back(ms_between(begin, end));
            simulation.push_back(ms_between(begin, simulated));
            drawing.push_back(ms_between(simulated, end));
            shadow_pass.push_back(game.pass_times().shadow_ms);
            scene_pass.push_back(game.pass_times().scene_ms);
            ui_pass.push_back(game.pass_times().ui_ms);
            draw_calls.push_back(game.stats().draw_calls);
            instances.push_back(game.stats().instances);
            particles.push_back(game.stats().particles);
        }
        int zombies = 0;
        for (const kit::AI* zombie : kit::NPCRegistry::of(game.app()).faction(kit::faction_zombies))
            zombies += zombie->is_active_and_enabled() ? 1 : 0;
        game.finish();
        if (frames.empty()) {
            err << "zombie-mission: the bench window was closed before a frame was measured\n";
            return 1;
        }
        const double total = std::accumulate(frames.begin(), frames.end(), 0.0);
        auto as_doubles = [](const std::vector<int>& v) { return std::vector<double>(v.begin(), v.end()); };
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        char line[256];
        int width = 0, height = 0;
        game.drawable_size(width, height);
        out << "window bench: mode " << bench.mode << " level " << bench.level << " at " << width << "x" << height << ", " << frames.size()
            << " frames, " << zombies << " zombies, on " << (renderer ? renderer : "an unknown renderer") << " ("
            << (version ? version : "unknown OpenGL") << ")\n";
        std::snprintf(line, sizeof line, "fps: %.1f (frames back to back, no vsync)\n",
                      1000.0 * static_cast<double>(frames.size()) / total);
        out << line;
        std::snprintf(line, sizeof line, "frame ms: mean %.2f, p50 %.2f, p90 %.2f, p99 %.2f, max %.2f\n", mean(frames),
                      percentile(frames, 0.5), percentile(frames, 0.9), percentile(frames, 0.99), percentile(frames, 1.0));
        out << line;
        std::snprintf(line, sizeof line, "of which simulation ms: mean %.2f, p99 %.2f; drawing and presenting ms: mean %.2f, p99 %.2f\n",
                      mean(simulation), percentile(simulation, 0.99), mean(drawing), percentile(drawing, 0.99));
        out << line;
        const menus::ShadowSetting shadows = options.shadows.value_or(menus::read_display_settings(game.app().store()).shadows);
        std::snprintf(line, sizeof line,
                      "of the drawing, shadow pass ms: mean %.2f (shadows %s); 3D pass ms: mean %.2f; UI pass ms: mean %.2f; the rest is "
                      "presenting\n",
                      mean(shadow_pass), std::string(menus::name_of(shadows)).c_str(), mean(scene_pass), mean(ui_pass));
        out << line;
        std::snprintf(line, sizeof line,
                      "draw calls per frame: mean %.1f, max %.0f; instances per frame: mean %.0f; particles: mean %.0f\n",
                      mean(as_doubles(draw_calls)), percentile(as_doubles(draw_calls), 1.0), mean(as_doubles(instances)),
                      mean(as_doubles(particles)));
        out << line;
        return 0;
    } catch (const std::exception& e) {
        err << "zombie-mission: the bench stopped: " << e.what() << "\n";
        return 1;
    }
}

} // namespace window

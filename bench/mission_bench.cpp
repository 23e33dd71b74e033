// The cost of one frame of the real mission scene at its busiest: mode 1, level 10, every
// wave switched on and every zombie hunting the player, with physics and navigation.
#include "app/register_all_components.hpp"
#include "engine/application.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"
#include "engine/navigation/navigation_registry.hpp"
#include "engine/ui/button.hpp"
#include "game/level_handeling.hpp"
#include "game/store_keys.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_registry.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/player/player_command.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

using engine::Vec3;

constexpr double frame_seconds = 1.0 / 60.0;
// Ten seconds of the hunt per run, so every run plays the same stretch of it.
constexpr int hunt_frames = 600;

engine::ApplicationConfig bench_config() {
    engine::ApplicationConfig config;
    config.memory_store = true;
    config.persistent_dir = std::filesystem::temp_directory_path() / "zm-bench-unused";
    config.log_sink = [](engine::LogType, const std::string&) {};
    return config;
}

void run(engine::Application& app, double seconds) {
    for (double t = 0; t < seconds; t += frame_seconds)
        app.frame(frame_seconds);
}

// Level 10 with the instructions read, its four waves on and every zombie sent after the player.
kit::FPSPlayer& busiest_moment(engine::Application& app) {
    store_keys::SelectMode.set(app.store(), 1);
    store_keys::SelectLevel.set(app.store(), 10);
    app.scenes().load_now("game_play");
    auto& state = n_level_handeling::level_handeling::state(app);
    for (int i = 0; i < 2000 && !state.is_time; ++i) {
        if (engine::Object* ok = app.world().find("ok_btn")) ok->get<engine::Button>()->press();
        app.frame(frame_seconds);
    }
    if (!state.is_time) throw std::runtime_error("the OK button of level 10 never came");
    kit::FPSPlayer* player = kit::FPSPlayer::find(app);
    if (!player) throw std::runtime_error("game_play has no player");
    // The player has to live through the hunt it is measured in.
    player->hitPoints = player->maximumHitPoints = 1e9f;
    // Only the waves' thresholds are crossed: the zombies of the content stay to be hunters too.
    const int target = state.i_totSoldier;
    state.i_totSoldier = 0;
    run(app, 0.2);
    state.i_totSoldier = target;
    for (kit::AI* zombie : kit::NPCRegistry::of(app).faction(kit::faction_zombies))
        zombie->hunt_player();
    run(app, 1.0);
    return *player;
}

// The hunted player runs up and down the clear lane through the ruins at walking pace, so the
// hunt never settles round it.
Vec3 lap_point(const Vec3& start, int frame) {
    constexpr int frames_per_leg = 540;
    const bool outward = (frame / frames_per_leg) % 2 == 0;
    return start + (outward ? Vec3(0, 0, 42) : Vec3(0, 0, 6));
}

void BM_MissionBusiestFrame(benchmark::State& state) {
    register_all_components();
    engine::Application app(bench_config());
    kit::FPSPlayer& player = busiest_moment(app);
    const Vec3 start = player.transform().position();
    int frame = 0;
    std::vector<double> frame_ms;
    frame_ms.reserve(hunt_frames);
    for (auto _ : state) {
        kit::PlayerCommand command;
        command.move_towards = lap_point(start, frame);
        player.drive(command);
        const auto begin = std::chrono::steady_clock::now();
        app.frame(frame_seconds);
        frame_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        ++frame;
    }
    int hunting = 0;
    int running = 0;
    const auto& zombies = kit::NPCRegistry::of(app).faction(kit::faction_zombies);
    for (const kit::AI* zombie : zombies) {
        hunting += zombie->hunting_player() ? 1 : 0;
        if (const engine::NavMeshAgent* agent = zombie->agent(); agent && glm::length(agent->velocity()) > 1.0f) ++running;
    }
    int agents = 0;
    for (const engine::NavMeshBuilder* mesh : engine::NavigationRegistry::of(app).meshes())
        agents += mesh->agent_count();
    state.counters["zombies"] = static_cast<double>(zombies.size());
    state.counters["hunting"] = hunting;
    state.counters["running"] = running;
    state.counters["agents"] = agents;
    std::sort(frame_ms.begin(), frame_ms.end());
    state.counters["median_ms"] = frame_ms.empty() ? 0 : frame_ms[frame_ms.size() / 2];
    state.counters["slowest_ms"] = frame_ms.empty() ? 0 : frame_ms.back();
    if (app.scenes().active() != "game_play") state.SkipWithError("the mission ended during the measurement");
}
BENCHMARK(BM_MissionBusiestFrame)->Iterations(hunt_frames)->Unit(benchmark::kMicrosecond);

} // namespace

// Costs of navigation: baking a 100 x 100 level, and frames of agents hunting one moving target on it.
#include "engine/application.hpp"
#include "engine/navigation/nav_box.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

using engine::AvoidanceQuality;
using engine::Vec3;

constexpr double frame_seconds = 1.0 / 60.0;
// Ten seconds of hunting per run, so every crowd size plays the same scene.
constexpr int hunt_frames = 600;

engine::ApplicationConfig bench_config() {
    engine::ApplicationConfig config;
    config.memory_store = true;
    config.persistent_dir = std::filesystem::temp_directory_path() / "zm-bench-unused";
    config.log_sink = [](engine::LogType, const std::string&) {};
    return config;
}

struct Box {
    Vec3 center, size;
};

// A 100 x 100 floor, a grid of 3 m pillars and four 30 m walls with gaps between them.
std::vector<Box> obstacles() {
    std::vector<Box> boxes;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            if (i != 2 || j != 2) boxes.push_back({{-40.0f + 20.0f * i, 1.5f, -40.0f + 20.0f * j}, {3, 3, 3}});
    boxes.push_back({{-30, 1, 25}, {30, 2, 1}});
    boxes.push_back({{30, 1, -25}, {30, 2, 1}});
    boxes.push_back({{25, 1, 30}, {1, 2, 30}});
    boxes.push_back({{-25, 1, -30}, {1, 2, 30}});
    return boxes;
}

bool inside_any(const std::vector<Box>& boxes, float x, float z, float margin) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
        return std::abs(x - b.center.x) < b.size.x * 0.5f + margin && std::abs(z - b.center.z) < b.size.z * 0.5f + margin;
    });
}

// `count` free spots spread evenly over the floor, the same every run.
std::vector<Vec3> spawn_points(const std::vector<Box>& boxes, int count) {
    for (float spacing = std::sqrt(9000.0f / count);; spacing *= 0.95f) {
        std::vector<Vec3> free;
        for (float x = -48; x <= 48; x += spacing)
            for (float z = -48; z <= 48; z += spacing)
                if (!inside_any(boxes, x, z, 1.0f)) free.push_back({x, 0, z});
        if (static_cast<int>(free.size()) < count) continue;
        std::vector<Vec3> chosen;
        for (int i = 0; i < count; ++i)
            chosen.push_back(free[static_cast<std::size_t>(i) * free.size() / count]);
        return chosen;
    }
}

engine::NavMeshBuilder& build_level(engine::World& world, int max_agents, AvoidanceQuality avoidance) {
    engine::Object& level = world.create("level");
    auto& builder = level.add<engine::NavMeshBuilder>();
    builder.max_agents = max_agents;
    builder.avoidance = avoidance;
    auto add_box = [&](const Box& b, bool walkable) {
        engine::Object& o = world.create("box", &level);
        o.transform().set_local_position(b.center);
        auto& shape = o.add<engine::NavBox>();
        shape.size = b.size;
        shape.walkable = walkable;
    };
    add_box({{0, -0.5f, 0}, {100, 1, 100}}, true);
    for (const Box& b : obstacles())
        add_box(b, false);
    return builder;
}

// The hunted player runs round a 30 m circle at 3 m/s.
Vec3 target_at(int frame) {
    const float angle = static_cast<float>(frame) * 0.1f * static_cast<float>(frame_seconds);
    return {30.0f * std::cos(angle), 0, 30.0f * std::sin(angle)};
}

double mean_gap(const std::vector<engine::NavMeshAgent*>& agents, const Vec3& target) {
    double sum = 0;
    for (const engine::NavMeshAgent* agent : agents)
        sum += engine::distance(agent->transform().position(), target);
    return sum / static_cast<double>(agents.size());
}

void BM_NavMeshBake(benchmark::State& state) {
    engine::Application app(bench_config());
    engine::NavMeshBuilder& builder = build_level(app.world(), 16, AvoidanceQuality::medium);
    builder.build_on_start = false;
    for (auto _ : state)
        builder.build();
    state.counters["polygons"] = builder.polygon_count();
}
BENCHMARK(BM_NavMeshBake)->Unit(benchmark::kMillisecond);

// One iteration is one 60 Hz frame: every agent is sent after the target (as a zombie's brain
// does each frame), then the frame runs the crowd.
void BM_NavHunt(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto avoidance = static_cast<AvoidanceQuality>(state.range(1));
    const int resend_every = static_cast<int>(state.range(2));
    engine::Application app(bench_config());
    engine::NavMeshBuilder& builder = build_level(app.world(), count, avoidance);
    builder.path_requests_per_frame = static_cast<int>(state.range(3));
    std::vector<engine::NavMeshAgent*> agents;
    for (const Vec3& p : spawn_points(obstacles(), count)) {
        engine::Object& o = app.world().create("zombie");
        o.transform().set_position(p);
        agents.push_back(&o.add<engine::NavMeshAgent>());
    }
    app.frame(frame_seconds);
    const double start_gap = mean_gap(agents, target_at(0));

    int frame = 0;
    double slowest = 0;
    for (auto _ : state) {
        const Vec3 target = target_at(frame);
        const auto begin = std::chrono::steady_clock::now();
        if (frame % resend_every == 0)
            for (engine::NavMeshAgent* agent : agents)
                agent->set_destination(target);
        app.frame(frame_seconds);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        ++frame;
    }
    state.counters["agents"] = builder.agent_count();
    state.counters["slowest_ms"] = slowest;
    // How far the hunters are from the target at the start and at the end, to show they close in.
    state.counters["gap_start_m"] = start_gap;
    state.counters["gap_end_m"] = mean_gap(agents, target_at(frame));
}
const auto medium = static_cast<int>(AvoidanceQuality::medium);
const auto low = static_cast<int>(AvoidanceQuality::low);
const auto none = static_cast<int>(AvoidanceQuality::none);
BENCHMARK(BM_NavHunt)
    ->ArgNames({"agents", "avoidance", "resend_every", "searches"})
    ->Args({100, medium, 1, 16})
    ->Args({1000, medium, 1, 16})
    ->Args({5000, medium, 1, 16})
    ->Args({1000, medium, 10, 16})
    ->Args({5000, medium, 10, 16})
    ->Args({1000, medium, 1, 64})
    ->Args({5000, medium, 1, 64})
    ->Args({5000, medium, 1, 256})
    ->Args({1000, low, 1, 16})
    ->Args({5000, low, 1, 16})
    ->Args({1000, none, 1, 16})
    ->Args({5000, none, 1, 16})
    ->Iterations(hunt_frames)
    ->Unit(benchmark::kMillisecond);

} // namespace

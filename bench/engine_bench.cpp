// Costs of one engine frame with 10,000 frame steps, timed calls or routines, and of loading "game_play".
#include "app/register_all_components.hpp"
#include "engine/application.hpp"
#include "engine/component_class.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr int object_count = 10'000;
constexpr double frame_time = 1.0 / 60.0;
constexpr double never = 1e9;

engine::ApplicationConfig bench_config() {
    engine::ApplicationConfig config;
    config.memory_store = true;
    config.persistent_dir = std::filesystem::temp_directory_path() / "zm-bench-unused";
    config.log_sink = [](engine::LogType, const std::string&) {};
    return config;
}

// A frame step that does as little as a step can.
class Spinner : public engine::Component {
public:
    static constexpr std::string_view type_name = "BenchSpinner";
    void update() override { ++turns; }
    int turns = 0;
};

// A timed call that either waits for ever or calls itself again for the next frame.
class Ticker : public engine::Component {
public:
    static constexpr std::string_view type_name = "BenchTicker";
    static void describe(engine::ClassBuilder<Ticker>& c) { c.operation("tick", &Ticker::tick).operation("again", &Ticker::again); }
    void tick() { ++ticks; }
    void again() {
        ++ticks;
        invoke("again", 0);
    }
    int ticks = 0;
};

template <class T> std::vector<T*> populate(engine::Application& app) {
    std::vector<T*> components;
    components.reserve(object_count);
    for (int i = 0; i < object_count; ++i)
        components.push_back(&app.world().create("bench_" + std::to_string(i)).add<T>());
    return components;
}

void BM_FrameOf10kObjectsWithAFrameStep(benchmark::State& state) {
    engine::Application app(bench_config());
    populate<Spinner>(app);
    app.frame(frame_time); // their starts
    for (auto _ : state)
        app.frame(frame_time);
    state.SetItemsProcessed(state.iterations() * object_count);
}
BENCHMARK(BM_FrameOf10kObjectsWithAFrameStep)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10kTimedCallsNoneDue(benchmark::State& state) {
    engine::Application app(bench_config());
    for (Ticker* ticker : populate<Ticker>(app))
        ticker->invoke("tick", never);
    app.frame(frame_time);
    for (auto _ : state)
        app.frame(frame_time);
    state.counters["pending"] = static_cast<double>(app.timers().pending_count());
}
BENCHMARK(BM_FrameWith10kTimedCallsNoneDue)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10kTimedCallsAllDue(benchmark::State& state) {
    engine::Application app(bench_config());
    for (Ticker* ticker : populate<Ticker>(app))
        ticker->invoke("again", 0);
    app.frame(frame_time);
    for (auto _ : state)
        app.frame(frame_time);
    state.SetItemsProcessed(state.iterations() * object_count);
}
BENCHMARK(BM_FrameWith10kTimedCallsAllDue)->Unit(benchmark::kMicrosecond);

engine::Routine<void> sleep_for_ever() { co_await engine::wait_seconds(never); }

engine::Routine<void> wake_every_frame_by_time() {
    for (;;)
        co_await engine::wait_seconds(0);
}

engine::Routine<void> wake_every_frame() {
    for (;;)
        co_await engine::next_frame();
}

template <engine::Routine<void> (*body)()> void frame_with_routines(benchmark::State& state) {
    engine::Application app(bench_config());
    for (Spinner* owner : populate<Spinner>(app)) {
        owner->set_enabled(false); // only the routines run
        owner->start_routine(body());
    }
    app.frame(frame_time);
    for (auto _ : state)
        app.frame(frame_time);
    state.counters["running"] = static_cast<double>(app.scheduler().running_count());
}

void BM_FrameWith10kRoutinesNoneDue(benchmark::State& state) { frame_with_routines<sleep_for_ever>(state); }
BENCHMARK(BM_FrameWith10kRoutinesNoneDue)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10kRoutinesAllDueAfterAWait(benchmark::State& state) { frame_with_routines<wake_every_frame_by_time>(state); }
BENCHMARK(BM_FrameWith10kRoutinesAllDueAfterAWait)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10kRoutinesAllDueNextFrame(benchmark::State& state) { frame_with_routines<wake_every_frame>(state); }
BENCHMARK(BM_FrameWith10kRoutinesAllDueNextFrame)->Unit(benchmark::kMicrosecond);

// Each iteration reads, checks and builds "game_play" and replaces the one loaded before.
void BM_LoadGamePlayFromItsFile(benchmark::State& state) {
    register_all_components();
    engine::Application app(bench_config());
    const auto file = app.scenes().scene_file("game_play");
    if (!std::filesystem::exists(file)) {
        state.SkipWithError(("no mission scene to load: " + file.string() + " is missing").c_str());
        return;
    }
    app.store().set_int("SelectMode", 1);
    app.store().set_int("SelectLevel", 1);
    try {
        app.scenes().load_now("game_play");
    } catch (const engine::SceneError& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state)
        app.scenes().load_now("game_play");
    state.counters["objects"] = static_cast<double>(app.world().object_count());
}
BENCHMARK(BM_LoadGamePlayFromItsFile)->Unit(benchmark::kMillisecond);

} // namespace

// One run of the application: the clocks, the world and its scenes, the store, input,
// services, and the frame loop that drives them in the engine's fixed order.
#pragma once

#include "engine/audio.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/routine.hpp"
#include "engine/scenes.hpp"
#include "engine/services.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/time.hpp"
#include "engine/timers.hpp"
#include "engine/world.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Physics;

// The physics seam: a physics world steps here and reports trigger contacts to the world.
class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    virtual void step(float seconds) = 0;
    virtual void deliver_trigger_events(World& world) = 0;
};

struct ApplicationConfig {
    // Scene files, templates and the build list.
    std::filesystem::path content_dir = ZM_DATA_DIR;
    // The persistent data folder; empty means $XDG_DATA_HOME/zombie-mission (or ~/.local/share/...).
    std::filesystem::path persistent_dir;
    // Keeps the store in memory only (tests that need no file).
    bool memory_store = false;
    // The store's file; empty means prefs.sqlite in the persistent data folder.
    std::filesystem::path store_file;
    std::string app_identifier = "com.quellbrook.zombiemission";
    PlatformKind platform = PlatformKind::headless;
    std::uint64_t seed = 1;
    UrlOpener* url_opener = nullptr;
    Log::Sink log_sink; // empty: standard error
};

class Application {
public:
    explicit Application(ApplicationConfig config = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application whose frame or set-up is running on this thread.
    static Application& current();
    static Application* current_or_null();

    // One frame of `seconds` of real time: input; physics steps (each followed by its
    // trigger events and physics-step calls); frame steps; due timed calls; frame services
    // (web transfers); due routines;
    // end-of-frame routines; deferred destruction; a requested scene load; the store commit.
    void frame(double seconds);

    Time& time() { return time_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    World& world() { return world_; }
    Timers& timers() { return timers_; }
    Scheduler& scheduler() { return scheduler_; }
    Scenes& scenes() { return scenes_; }
    KeyValueStore& store() { return *store_; }
    Audio& audio() { return audio_; }

    // Values that belong to a class for one run of the application (the mission state,
    // singletons): created on first use, gone with the application.
    template <class T> T& class_wide();

    void set_physics(std::unique_ptr<PhysicsSystem> physics) { physics_ = std::move(physics); }
    PhysicsSystem* physics() { return physics_.get(); }
    // The physics world that colliders join and game code queries: made on first use and
    // installed as the physics system; throws when set_physics installed another kind.
    Physics& physics_world();

    void quit();
    bool quit_requested() const { return quit_requested_; }
    // Runs every component's quit step and saves what they wrote; the runner and the window
    // call it once at the end.
    void shutdown();

    // Polled once a frame, in the order added; a service removes itself before it goes away.
    void add_frame_service(FrameService& service);
    void remove_frame_service(FrameService& service);

    bool open_url(std::string_view url);
    PlatformKind platform() const { return config_.platform; }
    const std::string& app_identifier() const { return config_.app_identifier; }
    const std::filesystem::path& persistent_data_path() const { return persistent_dir_; }
    const ApplicationConfig& config() const { return config_; }

private:
    void deliver_presses();
    void commit_store();

    ApplicationConfig config_;
    Application* previous_current_;
    std::filesystem::path persistent_dir_;
    Log log_;
    Time time_;
    Random random_;
    Input input_;
    std::unique_ptr<KeyValueStore> store_;
    Timers timers_;
    Scheduler scheduler_;
    World world_;
    Scenes scenes_;
    Audio audio_;
    std::unique_ptr<PhysicsSystem> physics_;
    // Declared before class_wide_: a class-wide service removes itself from here when it is destroyed.
    std::vector<FrameService*> frame_services_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> class_wide_;
    bool quit_requested_ = false;
    bool shut_down_ = false;
    bool store_failing_ = false;
};

template <class T> T& Application::class_wide() {
    auto& slot = class_wide_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
}

// Class-wide values of the running application.
template <class T> T& class_wide() { return Application::current().class_wide<T>(); }

// The default persistent data folder under the user's XDG data home.
std::filesystem::path default_persistent_dir();

} // namespace engine

// The application and its frame loop.
#include "engine/application.hpp"

#include "engine/physics/physics.hpp"
#include "engine/register_components.hpp"
#include "engine/ui/button.hpp"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {
// Owns the engine's services and drives them through one frame at a time. This pointer names the
// application at work on the thread; the constructor, frame, shutdown and destructor set it, and
// each later puts back the earlier value, so applications can nest. A frame handles input first,
// then physics, updates, timers, services and routines, and leaves destruction, scene loads and
// the store commit to the end, when the frame's game code has run.
thread_local Application* current_application = nullptr;
} // namespace

std::string_view to_string(PlatformKind kind) {
    switch (kind) {
    case PlatformKind::desktop:
        return "desktop";
    case PlatformKind::headless:
        return "headless";
    case PlatformKind::android:
        return "android";
    }
    return "desktop";
}

std::filesystem::path default_persistent_dir() {
    // An unset, empty or relative XDG_DATA_HOME is passed over in favour of HOME, and without a
    // usable HOME the temporary folder serves.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "zombie-mission";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/zombie-mission";
    return std::filesystem::temp_directory_path() / "zombie-mission";
}

namespace {
Log configured_log(const ApplicationConfig& config) {
    Log log;
    if (config.log_sink) log.set_sink(config.log_sink);
    return log;
}

std::unique_ptr<KeyValueStore> open_store(const ApplicationConfig& config, const std::filesystem::path& dir, Log& log) {
    if (config.memory_store) return KeyValueStore::open_in_memory();
    // A configured store_file replaces the whole path, so the persistent folder then plays no part
    // in where the store lies.
    auto opened = KeyValueStore::open(config.store_file.empty() ? dir / "prefs.sqlite" : config.store_file);
    // An open error is logged, not thrown; the log already has its configured sink because log_ is
    // declared before store_.
    if (opened.error) log.error(*opened.error);
    return std::move(opened.store);
}
} // namespace

Application::Application(ApplicationConfig config)
    : config_(std::move(config)), previous_current_(std::exchange(current_application, this)),
      persistent_dir_(config_.persistent_dir.empty() ? default_persistent_dir() : config_.persistent_dir), log_(configured_log(config_)),
      random_(config_.seed), store_(open_store(config_, persistent_dir_, log_)), timers_(time_, log_), scheduler_(time_, log_),
      world_(*this, log_, scheduler_, timers_), scenes_(world_, log_, config_.content_dir) {
    register_engine_components();
}

Application::~Application() {
    // Code run by the teardown may ask for the current application, which by now can be another
    // one.
    current_application = this;
    // Clearing the world first lets components go while the services they use still exist, and
    // puts anything they write on the way into the commit below.
    world_.clear();
    scheduler_.stop_all();
    // An exception leaving the destructor would end the program, so a failed commit is only
    // logged.
    try {
        store_->commit();
    } catch (const std::exception& e) {
        log_.error(std::string("the saved store could not be written at exit: ") + e.what());
    }
    current_application = previous_current_;
}

Application& Application::current() {
    if (!current_application) throw std::logic_error("no application is running on this thread");
    return *current_application;
}

Application* Application::current_or_null() { return current_application; }

void Application::deliver_presses() {
    for (const ObjectRef& target : input_.take_presses()) {
        Object* object = target.get();
        // The target may have gone since the press was recorded, or through an earlier press in
        // this same loop.
        if (!object) continue;
        if (auto* button = object->get<Button>()) button->press();
    }
}

void Application::frame(double seconds) {
    Application* saved = std::exchange(current_application, this);
    const int physics_steps = time_.begin_frame(seconds);

    deliver_presses();
    world_.run_starts();

    for (int i = 0; i < physics_steps; ++i) {
        time_.enter_physics_step();
        if (physics_) {
            physics_->step(time_.fixed_delta_time());
            physics_->deliver_trigger_events(world_);
        }
        world_.run_physics_steps();
        time_.leave_physics_step();
        world_.run_starts();
    }

    world_.run_updates();
    timers_.run_due();
    for (std::size_t i = 0; i < frame_services_.size(); ++i)
        frame_services_[i]->poll();
    scheduler_.run_due();
    scheduler_.run_end_of_frame();
    world_.flush_destroyed();
    scenes_.load_if_requested();

    // The frame has ended: from here on none of its writes may be lost.
    commit_store();
    input_.end_frame();
    current_application = saved;
}

Physics& Application::physics_world() {
    if (!physics_) physics_ = std::make_unique<Physics>(*this);
    auto* physics = dynamic_cast<Physics*>(physics_.get());
    if (!physics) throw std::logic_error("the installed physics system has no colliders or queries; install an engine::Physics");
    return *physics;
}

// A store that cannot be written stays so for many frames (a full disk); saying so every
// frame would bury every other line, so only the start and the end of a failure are logged.
void Application::commit_store() {
    // The flag turns a run of failures into two lines: if frames 5 to 8 fail and 9 succeeds, frame
    // 5 logs the error and frame 9 the warning.
    try {
        store_->commit();
    } catch (const std::exception& e) {
        if (!store_failing_)
            log_.error(std::string("the saved store could not be written: ") + e.what() + "; changes are kept until it can be");
        store_failing_ = true;
        return;
    }
    if (store_failing_) log_.warning("the saved store " + store_->file().string() + " is written again; no change was lost");
    store_failing_ = false;
}

// Only records the request; the frame loop's owner has to read quit_requested() and stop.
void Application::quit() { quit_requested_ = true; }

void Application::shutdown() {
    if (shut_down_) return;
    // Set before the quit steps run, so a component that calls shutdown from its own step returns
    // at once.
    shut_down_ = true;
    Application* saved = std::exchange(current_application, this);
    world_.run_quit();
    commit_store();
    current_application = saved;
}

void Application::add_frame_service(FrameService& service) {
    // A service added twice is still polled once a frame. The list holds plain pointers and owns
    // nothing.
    if (std::find(frame_services_.begin(), frame_services_.end(), &service) != frame_services_.end()) return;
    frame_services_.push_back(&service);
}

void Application::remove_frame_service(FrameService& service) {
    // Removing a service that was never added leaves the list as it is.
    frame_services_.erase(std::remove(frame_services_.begin(), frame_services_.end(), &service), frame_services_.end());
}

bool Application::open_url(std::string_view url) {
    if (!config_.url_opener) {
        log_.warning("no browser on this device; not opening " + std::string(url));
        return false;
    }
    return config_.url_opener->open(url);
}

} // namespace engine

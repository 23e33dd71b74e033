// The window build's run: making the application, feeding it input, drawing its frames.
#include "window/game_window.hpp"

#include "engine/application.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_layout.hpp"
#include "kit/player/player_hud.hpp"
#include "platform/ads/simulated_ad_networks.hpp"
#include "platform/url_opener.hpp"
#include "window/audio/sdl_audio_backend.hpp"
#include "window/dev_overlay/dev_overlay.hpp"
#include "window/frame_readback.hpp"
#include "window/gl.hpp"
#include "window/mission_controls.hpp"
#include "window/sdl_input.hpp"
#include "window/ui/ui_renderer.hpp"
#include "window/ui/ui_tree.hpp"
#include "window/window_frame_capture.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace window {

namespace {

// An explicit seed wins. A scripted run otherwise gets 1, so that its random draws can repeat, and
// an ordinary run gets a fresh seed.
std::uint64_t seed_of(const WindowOptions& options) {
    if (options.seed) return *options.seed;
    if (!options.script_file.empty()) return 1;
    return std::random_device{}();
}

ShadowQuality shadow_quality(menus::ShadowSetting setting) {
    switch (setting) {
    case menus::ShadowSetting::off:
        return ShadowQuality::off;
    case menus::ShadowSetting::low:
        return ShadowQuality::low;
    case menus::ShadowSetting::high:
        return ShadowQuality::high;
    }
    return ShadowQuality::low;
}

} // namespace

GameWindow::GameWindow(const WindowOptions& options, bool vsync, std::ostream& err) : options_(options), err_(err) {
    links_ = std::make_unique<platform::DesktopUrlOpener>();
    engine::ApplicationConfig config;
    config.content_dir = options_.content_dir;
    config.persistent_dir = options_.data_dir;
    config.platform = engine::PlatformKind::desktop;
    config.url_opener = links_.get();
    config.seed = seed_of(options_);
    config.log_sink = [this](engine::LogType type, const std::string& message) {
        if (type == engine::LogType::log && !options_.verbose) return;
        err_ << (type == engine::LogType::log ? "log: " : std::string(engine::to_string(type)) + ": ") << message << "\n";
    };
    app_ = std::make_unique<engine::Application>(std::move(config));
    const menus::DisplaySettings settings = menus::read_display_settings(app_->store());
    // A size given on the command line is taken as it is; the settings' size must fit the display.
    const bool size_from_settings = !options_.width && !options_.height;
    window_ = std::make_unique<SdlWindow>(
        "Zombie Mission", WindowShape{options_.width.value_or(settings.window.width), options_.height.value_or(settings.window.height),
                                      options_.fullscreen.value_or(settings.fullscreen), vsync, size_from_settings, options_.gles});
    if (const std::optional<menus::WindowSize> room = window_->room()) menus::set_window_room(*app_, *room);
    audio_ = std::make_unique<SdlAudioBackend>();
    renderer_ = std::make_unique<SceneRenderer>();
    overlay_ = std::make_unique<DevOverlay>(window_->handle());
    ui_ = std::make_unique<UiRenderer>(options_.font_file);
    pads_ = std::make_unique<GamePads>();
    // The player closes ads here; only headless runs let them close by themselves.
    platform::ads::simulated_ad_networks(*app_).set_auto_close(false);
    platform::use_frame_capture(*app_, std::make_shared<WindowFrameCapture>(
                                           [this] {
                                               render(1);
                                               return read_frame();
                                           },
                                           [this](int& width, int& height) { drawable_size(width, height); }));
    // A scripted run's frames must come out the same however busy the machine is.
    if (!options_.script_file.empty()) renderer_->wait_for_surfaces();
    if (options_.prepare) options_.prepare(*app_);
    apply_settings();
    // Last, so that a constructor that throws never leaves the application a backend that is gone.
    app_->audio().set_backend(audio_.get());
}

void GameWindow::apply_settings() {
    const menus::DisplaySettings settings = menus::read_display_settings(app_->store());
    if (applied_ == settings) return;
    field_of_view_ = options_.field_of_view.value_or(static_cast<float>(settings.field_of_view));
    input_.set_look({settings.mouse_sensitivity(), settings.invert_look});
    renderer_->set_shadow_quality(shadow_quality(options_.shadows.value_or(settings.shadows)));
    audio_->set_master_volume(settings.master_volume());
    engine::safe_area(*app_) = {static_cast<float>(settings.safe_left), static_cast<float>(settings.safe_top),
                                static_cast<float>(settings.safe_right)};
    // A size or mode given on the command line holds for the run.
    if (applied_ && !options_.fullscreen && applied_->fullscreen != settings.fullscreen) window_->set_fullscreen(settings.fullscreen);
    if (applied_ && !options_.width && !options_.height && applied_->window != settings.window)
        window_->set_size(settings.window.width, settings.window.height);
    applied_ = settings;
}

// Members are destroyed in reverse order, so audio_ goes before app_. Detaching the backend first
// keeps the application from holding a dead pointer.
GameWindow::~GameWindow() {
    if (app_) app_->audio().set_backend(nullptr);
}

void GameWindow::start(const std::string& scene) {
    std::string name = scene;
    // An empty name means the first scene of the build list.
    if (name.empty() && !app_->scenes().build_list().empty()) name = app_->scenes().build_list().front();
    app_->scenes().load_now(name);
    // Gives render() a picture of the loaded scene before any step has run.
    frames_.push(collector_.collect(*app_));
}

bool GameWindow::poll_events() {
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (overlay_->handle(event)) continue;
        switch (event.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            handle_window_event(event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat) break;
            if (const auto key = device_key_of_scancode(event.key.keysym.scancode)) input_.key(*key, event.type == SDL_KEYDOWN);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handle_finger(event);
            break;
        case SDL_MOUSEMOTION:
            // SDL also sends a finger as the mouse; the finger's own events carry it.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            if (mouse_look_) {
                input_.mouse_moved(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
            } else {
                float x = static_cast<float>(event.motion.x), y = static_cast<float>(event.motion.y);
                to_pixels(x, y);
                ui_->pointer_moved(*app_, x, y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID) handle_pointer(event);
            break;
        case SDL_MOUSEWHEEL:
            if (MissionControls::in_play(*app_)) input_.wheel(static_cast<float>(event.wheel.y));
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            pads_->handle(event);
            break;
        default:
            break;
        }
    }
    input_.pad(pads_->state());
    return open;
}

void GameWindow::handle_window_event(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focused_ = false;
        input_.release_all();
        look_fingers_.clear();
        // Switching away from the game is the phone's home button: the mission pauses.
        MissionControls::pause(*app_);
        note_window_call("pause");
        update_mouse_mode();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused_ = true;
        break;
    default:
        break;
    }
}

// Splits left clicks made with a free pointer from buttons that act as game keys.
void GameWindow::handle_pointer(const SDL_Event& event) {
    const std::optional<DeviceKey> key = device_key_of_mouse_button(event.button.button);
    if (!key) return;
    float x = static_cast<float>(event.button.x), y = static_cast<float>(event.button.y);
    to_pixels(x, y);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (*key == DeviceKey::mouse_left && !mouse_look_) {
            pointer_down(x, y);
            return;
        }
        // With a free pointer, other buttons count as keys only while a mission is in play, so a
        // right click in a menu does nothing.
        if (mouse_look_ || MissionControls::in_play(*app_)) input_.key(*key, true);
        return;
    }
    if (*key == DeviceKey::mouse_left && !mouse_look_) {
        pointer_up(x, y);
        return;
    }
    // Releases are passed on without asking whether a mission is in play, so a button held as play
    // stops does not stay down.
    input_.key(*key, false);
}

// Each finger is a pointer of its own: on a control or a button it works that (the joystick's
// thumb keeps steering wherever it slides); elsewhere on the right half of a mission in play it
// looks around, at the mouse's sensitivity.
void GameWindow::handle_finger(const SDL_Event& event) {
    int width = 0, height = 0;
    drawable_size(width, height);
    const float x = event.tfinger.x * static_cast<float>(width), y = event.tfinger.y * static_cast<float>(height);
    const std::int64_t finger = event.tfinger.fingerId;
    const auto looking = look_fingers_.find(finger);
    switch (event.type) {
    case SDL_FINGERDOWN:
        if (looking != look_fingers_.end()) look_fingers_.erase(looking);
        ui_->pointer_moved(*app_, x, y, finger);
        if (ui_->pointer_pressed(*app_, x, y, finger)) return;
        if (MissionControls::in_play(*app_) && x >= static_cast<float>(width) / 2) look_fingers_[finger] = {x, y};
        return;
    case SDL_FINGERMOTION:
        if (looking == look_fingers_.end()) {
            ui_->pointer_moved(*app_, x, y, finger);
            return;
        }
        input_.mouse_moved(x - looking->second.x, y - looking->second.y);
        looking->second = {x, y};
        touch_travel_ = true;
        return;
    case SDL_FINGERUP:
        if (looking != look_fingers_.end()) {
            look_fingers_.erase(looking);
            return;
        }
        release_pointer(x, y, finger);
        return;
    default:
        return;
    }
}

// The reverse of handle_finger()'s scaling: x = 320 in a 1280-pixel frame is sent as 0.25. The
// event is only queued, so nothing happens until the next poll_events().
void GameWindow::send_finger(FingerChange change, std::int64_t finger, engine::Vec2 at, engine::Vec2 travel) {
    int width = 0, height = 0;
    drawable_size(width, height);
    // A frame of zero size must not divide by zero.
    const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    SDL_Event event{};
    event.type = change == FingerChange::down ? SDL_FINGERDOWN : change == FingerChange::move ? SDL_FINGERMOTION : SDL_FINGERUP;
    event.tfinger.timestamp = SDL_GetTicks();
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = at.x / w;
    event.tfinger.y = at.y / h;
    event.tfinger.dx = travel.x / w;
    event.tfinger.dy = travel.y / h;
    event.tfinger.pressure = change == FingerChange::up ? 0.0f : 1.0f;
    event.tfinger.windowID = SDL_GetWindowID(window_->handle());
    SDL_PushEvent(&event);
}

void GameWindow::send_key(const std::string& name) {
    const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) return;
    SDL_Event event{};
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = SDL_GetWindowID(window_->handle());
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    for (const auto& [type, state] : {std::pair{SDL_KEYDOWN, SDL_PRESSED}, std::pair{SDL_KEYUP, SDL_RELEASED}}) {
        event.type = type;
        event.key.state = static_cast<Uint8>(state);
        SDL_PushEvent(&event);
    }
}

void GameWindow::pointer_down(float x, float y) {
    if (mouse_look_) {
        input_.key(DeviceKey::mouse_left, true);
        return;
    }
    // The UI learns where the pointer is before the press, since a caller may press without having
    // moved there.
    ui_->pointer_moved(*app_, x, y);
    // A press the UI does not take is a shot, when a mission is on.
    if (!ui_->pointer_pressed(*app_, x, y) && MissionControls::in_play(*app_)) {
        input_.key(DeviceKey::mouse_left, true);
        // Remembers that this press went to the game, so that pointer_up() lets the trigger go.
        fire_from_pointer_ = true;
    }
}

void GameWindow::pointer_up(float x, float y) {
    if (fire_from_pointer_ || mouse_look_) {
        input_.key(DeviceKey::mouse_left, false);
        fire_from_pointer_ = false;
    }
    if (mouse_look_) return;
    release_pointer(x, y, -1); // the mouse: the UI's pointer -1
}

void GameWindow::release_pointer(float x, float y, std::int64_t pointer) {
    if (ui_->pointer_released(*app_, x, y, pointer)) note_window_call("close_ad");
}

// Mouse events come in window units, drawing uses pixels. On a dense display with an 800-wide
// window and 1600 pixels, 400 becomes 800. A window without size leaves the point unchanged.
void GameWindow::to_pixels(float& x, float& y) const {
    int window_width = 0, window_height = 0, width = 0, height = 0;
    window_->window_size(window_width, window_height);
    window_->drawable_size(width, height);
    if (window_width <= 0 || window_height <= 0) return;
    x *= static_cast<float>(width) / static_cast<float>(window_width);
    y *= static_cast<float>(height) / static_cast<float>(window_height);
}

void GameWindow::step(double seconds) {
    // A finger looks around even while the mouse pointer is free.
    const bool look = mouse_look_ || (touch_travel_ && MissionControls::in_play(*app_));
    touch_travel_ = false;
    const WindowRequests requests = input_.apply(app_->input(), seconds, look);
    if (requests.toggle_pointer && MissionControls::hud(*app_)) pointer_freed_ = !pointer_freed_;
    if (requests.back) {
        MissionControls::back(*app_);
        note_window_call("back");
    }
    if (requests.change_weapon) {
        MissionControls::change_weapon(*app_);
        note_window_call("change_weapon");
    }
    if (kit::PlayerHUD* hud = kit::PlayerHUD::find(*app_)) {
        // The crosshair's gap is the shots' cone as this view draws it.
        int width = 0, height = 0;
        drawable_size(width, height);
        const auto w = static_cast<float>(width), h = static_cast<float>(height);
        if (w > 0 && h > 0) {
            const float canvas_height = h / engine::canvas_scale(w, h);
            hud->set_view(field_of_view_, canvas_height);
            if (options_.step_hooks.before) {
                // Nine digits give back the very same floats when the view is read again.
                char view[64];
                std::snprintf(view, sizeof view, "view %.9g %.9g", field_of_view_, canvas_height);
                if (view != last_view_) window_calls_.push_back(last_view_ = view);
            }
        }
    }
    if (options_.step_hooks.before) options_.step_hooks.before(*app_, window_calls_);
    window_calls_.clear();
    ad_hold_.update(*app_);
    if (overlay_->is_open()) {
        const auto begin = std::chrono::steady_clock::now();
        app_->frame(seconds);
        overlay_->add_simulation_ms(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    } else {
        app_->frame(seconds);
    }
    frames_.push(collector_.collect(*app_));
    update_mouse_mode();
}

// Locks the pointer only when the window has focus, the player has not freed it and a mission is
// in play. Without a mission's HUD the freed flag is reset, so the next mission starts locked.
void GameWindow::update_mouse_mode() {
    if (!MissionControls::hud(*app_)) pointer_freed_ = false;
    const bool look = focused_ && !pointer_freed_ && MissionControls::in_play(*app_);
    // The SDL calls and key releases below are for a change of mode. Run at each step, they would
    // throw away real mouse travel and let go of a held trigger.
    if (look == mouse_look_) return;
    mouse_look_ = look;
    SDL_SetRelativeMouseMode(look ? SDL_TRUE : SDL_FALSE);
    if (look) {
        // The pointer's travel while it was free (to an ad's close control, say) is not a turn.
        SDL_FlushEvent(SDL_MOUSEMOTION);
        // Reading the relative state also resets it, which discards travel SDL has added up
        // outside the event queue.
        SDL_GetRelativeMouseState(nullptr, nullptr);
        return;
    }
    // A trigger held when the mission stops must not still be held when it goes on.
    input_.key(DeviceKey::mouse_left, false);
    input_.key(DeviceKey::mouse_right, false);
    fire_from_pointer_ = false;
}

void GameWindow::render(float alpha) {
    renderer_->clear_stats(); // the counts are this frame's
    apply_settings();
    int width = 0, height = 0;
    drawable_size(width, height);
    const DrawList list = frames_.at(alpha);
    const auto begin = std::chrono::steady_clock::now();
    renderer_->draw(list, width, height, field_of_view_);
    overlay_->draw_lines(*app_, list.camera, width, height, field_of_view_);
    if (profiling_) glFinish();
    const auto scene_done = std::chrono::steady_clock::now();
    ui_->draw(*app_, width, height);
    renderer_->draw_fade(list.fade);
    if (profiling_ || overlay_->is_open()) {
        if (profiling_) glFinish();
        using ms = std::chrono::duration<double, std::milli>;
        const double shadow = renderer_->stats().shadow_ms;
        pass_times_ = {shadow, ms(scene_done - begin).count() - shadow, ms(std::chrono::steady_clock::now() - scene_done).count()};
        overlay_->draw_windows(*app_, renderer_->stats(), pass_times_.shadow_ms + pass_times_.scene_ms, pass_times_.ui_ms);
    }
    if (list.camera) audio_->set_listener(list.camera->position, list.camera->rotation);
    app_->audio().poll();
}

void GameWindow::present() { window_->swap(); }

void GameWindow::rest_while_hidden() {
    if (SDL_GetWindowFlags(window_->handle()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) SDL_Delay(15);
}

// Call it between render() and present(). The call is qualified because this member's name hides
// the free function.
engine::Texture GameWindow::read_frame() {
    int width = 0, height = 0;
    drawable_size(width, height);
    return window::read_frame(width, height);
}

engine::Object* GameWindow::pressable(const std::string& name) const { return engine::find_pressable(app_->world(), name); }

std::optional<std::array<float, 4>> GameWindow::screen_box(const std::string& name) {
    int width = 0, height = 0;
    drawable_size(width, height);
    for (const UiNode& node :
         collect_ui(app_->world(), static_cast<float>(width), static_cast<float>(height), app_->time().unscaled_time()))
        if (!node.backdrop && node.object->name() == name)
            return std::array<float, 4>{node.box.left, node.box.top, node.box.width(), node.box.height()};
    return std::nullopt;
}

std::optional<engine::Vec2> GameWindow::button_centre(const std::string& name) {
    const std::optional<UiRect> rect = ui_->button_rect(*app_, name);
    if (!rect) return std::nullopt;
    // A button at x = 100 with a width of 60 gives 130.
    return engine::Vec2(rect->x + rect->width / 2, rect->y + rect->height / 2);
}

// The flag is set before the shutdown, so a second call does nothing. The destructor only detaches
// the sound, so the quit steps depend on this being called.
void GameWindow::finish() {
    if (finished_) return;
    finished_ = true;
    app_->shutdown();
}

} // namespace window

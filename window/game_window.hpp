// One run of the game in a window: the application made as the headless runner makes it, the
// SDL window and its GL context, the 3D and UI renderers, sound, and the devices' input.
#pragma once

#include "engine/texture.hpp"
#include "menus/display_settings.hpp"
#include "window/fixed_step_clock.hpp"
#include "window/input_mapping.hpp"
#include "window/mission_controls.hpp"
#include "window/render/draw_interpolation.hpp"
#include "window/render/scene_collector.hpp"
#include "window/render/scene_renderer.hpp"
#include "window/sdl_window.hpp"
#include "window/window_options.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

union SDL_Event;

namespace engine {
class Application;
class Object;
} // namespace engine

namespace platform {
class DesktopUrlOpener;
}

namespace window {

class DevOverlay;
class GamePads;
class SdlAudioBackend;
class UiRenderer;

class GameWindow {
public:
    // Throws WindowError when no window or GL context can be had.
    GameWindow(const WindowOptions& options, bool vsync, std::ostream& err);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    engine::Application& app() { return *app_; }
    InputMapping& input() { return input_; }
    UiRenderer& ui() { return *ui_; }

    // Loads the first scene; throws engine::SceneError when its file is refused.
    void start(const std::string& scene);
    // Handles the window's pending events; false once the player has closed the window.
    bool poll_events();
    // One fixed simulation step with the input gathered since the last one.
    void step(double seconds);
    // Draws a frame `alpha` of the way from the step before the last to the last (no swap).
    void render(float alpha);
    void present();
    // A minimised window shows nothing; this waits a little instead of drawing unseen frames.
    void rest_while_hidden();
    engine::Texture read_frame();
    void drawable_size(int& width, int& height) const { window_->drawable_size(width, height); }

    // In a mission in play the pointer is locked to look around; otherwise it points.
    bool pointer_locked() const { return mouse_look_; }
    // A pointer press and its release, in frame pixels, through the UI as a real click goes.
    void pointer_down(float x, float y);
    void pointer_up(float x, float y);
    // A touch screen's finger event at frame pixels, put in the window's event queue for the
    // next poll as the touch screen would put it.
    enum class FingerChange { down, move, up };
    void send_finger(FingerChange change, std::int64_t finger, engine::Vec2 at, engine::Vec2 travel = {0, 0});
    // A key of the keyboard by its SDL name ("F3"), pressed and let go through the window's events.
    void send_key(const std::string& name);
    // The UI button a press by name would reach (as the runner finds it), or nullptr.
    engine::Object* pressable(const std::string& name) const;
    // Where a visible UI object is in the last drawn frame: left, top, width, height in pixels.
    std::optional<std::array<float, 4>> screen_box(const std::string& name);
    // The middle of a visible button in the last drawn frame.
    std::optional<engine::Vec2> button_centre(const std::string& name);

    // The quit steps and the last store commit; the window stays until destroyed.
    void finish();
    // With profiling on, each render waits for the GPU between its passes and times them.
    struct PassTimes {
        double shadow_ms = 0; // the sun's depth map
        double scene_ms = 0;  // the rest of the 3D pass, with its fog, tone curve and vignette
        double ui_ms = 0;     // the UI and the fade over it
    };
    void set_profiling(bool on) {
        profiling_ = on;
        renderer_->set_profiling(on);
    }
    // From now on every frame has the surface textures, however long they take to make.
    void wait_for_surfaces() { renderer_->wait_for_surfaces(); }
    const PassTimes& pass_times() const { return pass_times_; }
    // The counts of the last frame drawn.
    const RenderStats& stats() const { return renderer_->stats(); }

private:
    void handle_window_event(const SDL_Event& event);
    void handle_pointer(const SDL_Event& event);
    void handle_finger(const SDL_Event& event);
    void update_mouse_mode();
    void to_pixels(float& x, float& y) const;
    // The settings panel's values, taken up as soon as the player changes them.
    void apply_settings();
    // Kept for the step hook of a recording; without one there is nothing to keep.
    void note_window_call(std::string call) {
        if (options_.step_hooks.before) window_calls_.push_back(std::move(call));
    }
    // A pointer's release through the UI, which may close an ad.
    void release_pointer(float x, float y, std::int64_t pointer);

    WindowOptions options_;
    std::ostream& err_;
    std::unique_ptr<platform::DesktopUrlOpener> links_;
    // The store says how big the window is, so the application comes first.
    std::unique_ptr<engine::Application> app_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlAudioBackend> audio_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<DevOverlay> overlay_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<GamePads> pads_;
    SceneCollector collector_;
    DrawInterpolation frames_;
    InputMapping input_;
    bool focused_ = true;
    AdHold ad_hold_;
    bool pointer_freed_ = false; // Tab in a mission: the pointer works the on-screen controls
    bool mouse_look_ = false;
    bool fire_from_pointer_ = false;
    // Fingers dragging on the right half of a mission to look around, by touch id: where each was.
    std::map<std::int64_t, engine::Vec2> look_fingers_;
    bool touch_travel_ = false; // look travel from a finger since the last step
    bool finished_ = false;
    bool profiling_ = false;
    std::optional<menus::DisplaySettings> applied_;
    float field_of_view_ = 60;
    PassTimes pass_times_;
    // What the window did to the game since the last step, for a recording (StepHooks).
    std::vector<std::string> window_calls_;
    std::string last_view_;
};

} // namespace window

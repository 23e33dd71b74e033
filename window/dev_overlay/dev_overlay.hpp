// The developer overlay, opened and closed with F3: frame times and their split, draw calls,
// the scene's objects, and the physics and navigation views drawn into the 3D scene. Dear
// ImGui draws it. Closed, it costs a check per event and per frame: no ImGui frame, no lines.
#pragma once

#include "window/dev_overlay/debug_lines.hpp"
#include "window/dev_overlay/frame_history.hpp"
#include "window/render/draw_list.hpp"

#include <chrono>
#include <memory>
#include <optional>

struct SDL_Window;
union SDL_Event;

namespace engine {
class Application;
}

namespace window {

class LineRenderer;
struct RenderStats;

class DevOverlay {
public:
    // Nothing of ImGui is made until the overlay first opens.
    explicit DevOverlay(SDL_Window* window);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    bool is_open() const { return open_; }
    // F3 opens and closes it; while it is open ImGui sees every event first. True when the
    // game must not see the event (F3 itself, or a click or key the overlay's windows took).
    bool handle(const SDL_Event& event);

    // While open: the simulation's share of the coming frame, one step at a time.
    void add_simulation_ms(double ms) { simulation_ms_ += ms; }
    // After the 3D pass, into its depth and colour: the lines of the views that are on.
    void draw_lines(engine::Application& app, const std::optional<CameraPose>& camera, int width, int height, float field_of_view);
    // Last thing of the frame: the overlay's windows. `stats` are the renderer's counts of this frame so far.
    void draw_windows(engine::Application& app, const RenderStats& stats, double scene_ms, double ui_ms);

private:
    struct Views {
        bool colliders = true;
        bool shots = true;
        bool navigation = true;
    };
    void start_imgui();
    void show_frame_window();
    void show_objects_window(engine::Application& app, int width, int height);

    SDL_Window* window_;
    bool open_ = false;
    bool imgui_ready_ = false;
    std::unique_ptr<LineRenderer> line_renderer_;
    DebugLines lines_;
    FrameHistory history_;
    Views views_;
    double simulation_ms_ = 0;
    std::optional<std::chrono::steady_clock::time_point> last_frame_;
};

} // namespace window

// The developer overlay's ImGui windows and its event handling.
#include "window/dev_overlay/dev_overlay.hpp"

#include "engine/application.hpp"
#include "window/dev_overlay/line_renderer.hpp"
#include "window/dev_overlay/object_tree_panel.hpp"
#include "window/gl_api.hpp"
#include "window/render/camera_math.hpp"
#include "window/render/scene_renderer.hpp"

#include <SDL.h>
#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl3.h>
#include <imgui/backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>

namespace window {

namespace {

// The scene's own planes do not matter: the lines are drawn without a depth test.
constexpr float near_plane = 0.05f;
constexpr float far_plane = 1000;

bool is_toggle(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.scancode == SDL_SCANCODE_F3;
}

bool is_pointer(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

bool is_keyboard(const SDL_Event& event) { return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT; }

} // namespace

DevOverlay::DevOverlay(SDL_Window* window) : window_(window) {}

DevOverlay::~DevOverlay() {
    if (!imgui_ready_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void DevOverlay::start_imgui() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Where the windows were is not worth a file in the player's folder.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The game decides when the pointer shows (hidden while it looks around in a mission).
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window_, SDL_GL_GetCurrentContext());
    ImGui_ImplOpenGL3_Init(gl_api() == GlApi::es ? "#version 300 es" : "#version 330 core");
    line_renderer_ = std::make_unique<LineRenderer>();
    imgui_ready_ = true;
}

bool DevOverlay::handle(const SDL_Event& event) {
    if (is_toggle(event)) {
        if (!imgui_ready_) start_imgui();
        open_ = !open_;
        last_frame_.reset();
        return true;
    }
    if (!open_) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    // A locked pointer looks around in a mission wherever ImGui thinks it is; Tab frees it for the overlay.
    const bool pointer_locked = SDL_GetRelativeMouseMode() == SDL_TRUE;
    return (is_pointer(event) && io.WantCaptureMouse && !pointer_locked) || (is_keyboard(event) && io.WantCaptureKeyboard);
}

void DevOverlay::draw_lines(engine::Application& app, const std::optional<CameraPose>& camera, int width, int height, float field_of_view) {
    lines_.clear();
    if (!open_ || !camera || width <= 0 || height <= 0) return;
    if (views_.colliders) gather_colliders(app, lines_);
    if (views_.shots) gather_shots(app, lines_);
    if (views_.navigation) gather_navigation(app, lines_);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    line_renderer_->draw(lines_, projection_matrix({field_of_view, aspect, near_plane, far_plane}) * view_matrix(*camera));
}

void DevOverlay::draw_windows(engine::Application& app, const RenderStats& stats, double scene_ms, double ui_ms) {
    if (!open_) return;
    const auto now = std::chrono::steady_clock::now();
    if (last_frame_)
        history_.add({static_cast<float>(std::chrono::duration<double, std::milli>(now - *last_frame_).count()),
                      static_cast<float>(simulation_ms_), static_cast<float>(scene_ms), static_cast<float>(ui_ms), stats.draw_calls});
    last_frame_ = now;
    simulation_ms_ = 0;

    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // The frame window last, so that it is the one in front when the overlay first opens.
    show_objects_window(app, width, height);
    show_frame_window();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DevOverlay::show_frame_window() {
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 330), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Frame (F3 closes)")) {
        const FrameSample mean = history_.mean();
        char caption[64];
        std::snprintf(caption, sizeof caption, "%.2f ms mean, %.2f slowest", mean.frame_ms, history_.slowest_ms());
        const FrameHistory::FrameTimes times = history_.frame_ms();
        ImGui::PlotLines("##frame times", times.first(), static_cast<int>(history_.size()), static_cast<int>(history_.oldest()), caption, 0,
                         std::max(33.4f, history_.slowest_ms()), ImVec2(ImGui::GetContentRegionAvail().x, 80), times.stride);
        ImGui::Text("of a frame, on the CPU (ms, mean of %zu):", history_.size());
        ImGui::BulletText("simulation %.2f", mean.simulation_ms);
        ImGui::BulletText("3D pass %.2f", mean.scene_ms);
        ImGui::BulletText("UI pass %.2f", mean.ui_ms);
        ImGui::BulletText("the rest (presenting, waiting) %.2f",
                          std::max(0.0f, mean.frame_ms - mean.simulation_ms - mean.scene_ms - mean.ui_ms));
        ImGui::Text("draw calls per frame: %d", mean.draw_calls);
        ImGui::Separator();
        ImGui::Checkbox("colliders (green) and triggers (amber)", &views_.colliders);
        ImGui::Checkbox("last shots (red: hit)", &views_.shots);
        ImGui::Checkbox("navigation mesh (blue), agents' paths (pink)", &views_.navigation);
        ImGui::Text("%zu lines drawn", lines_.segment_count());
    }
    ImGui::End();
}

void DevOverlay::show_objects_window(engine::Application& app, int width, int height) {
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(width) - 390, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, static_cast<float>(height) * 0.6f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Scene objects")) show_object_tree(app.world());
    ImGui::End();
}

} // namespace window

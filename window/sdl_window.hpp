// The SDL2 window with its OpenGL 3.3 core context (or OpenGL ES 3.0, as phones have); creating one that the machine cannot give
// throws WindowError with what to do about it.
#pragma once

#include "menus/display_settings.hpp"

#include <optional>
#include <stdexcept>
#include <string>

struct SDL_Window;

namespace window {

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowShape {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // The size is the player's setting: held within the display's usable area and placed on it.
    bool fit_display = false;
    // An OpenGL ES 3.0 context instead of desktop 3.3 core, the same renderer drawing on it.
    bool gles = false;
};

class SdlWindow {
public:
    SdlWindow(const std::string& title, const WindowShape& shape);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    void swap();
    // The size in pixels the frame is drawn at, and the size events give positions in.
    void drawable_size(int& width, int& height) const;
    void window_size(int& width, int& height) const;
    void set_fullscreen(bool fullscreen);
    // Cut to the usable area of the window's display and centred on it.
    void set_size(int width, int height);
    // The largest inside the window can have on its display, when the display tells its usable area.
    std::optional<menus::WindowSize> room() const;
    bool vsync() const { return vsync_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
};

// Whether a window can be opened here: a display is named (DISPLAY or WAYLAND_DISPLAY) and
// SDL's video starts on it.
bool display_available();

} // namespace window

// Opening the window and its GL context.
#include "window/sdl_window.hpp"

#include "window/gl.hpp"
#include "window/gl_api.hpp"
#include "window/window_placement.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace window {

namespace {

// Starts SDL, opens the game window, creates the GL context on it and keeps the window within its
// display. The constructor works in a fixed order: GL attributes, window, context, version check,
// GL flavour, swap interval, then a second sizing once borders can be measured. Each failure after
// SDL has started takes down what was built so far, because the destructor does not run for an
// object whose constructor throws. Sizing goes through the usable area and the frame, both read
// anew from SDL for each request, so a window moved to another display is fitted to that one.
std::string sdl_error() {
    const char* text = SDL_GetError();
    return text && *text ? text : "no reason given";
}

bool has_env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The desktop less its panels on the display `window` is on (the first display before there is a window).
std::optional<ScreenRect> usable_area(SDL_Window* window) {
    // SDL answers with a negative index when it cannot place the window; the first display then
    // stands in.
    const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect area{};
    // An empty area counts as unknown too, so callers never fit a window into nothing.
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0) return std::nullopt;
    return ScreenRect{area.x, area.y, area.w, area.h};
}

// Zero until a window manager has framed the window, and on systems that do not tell.
WindowFrame frame_of(SDL_Window* window) {
    WindowFrame frame;
    // SDL takes the borders as top, left, bottom, right. A failed call returns a fresh frame
    // rather than what may have been half filled.
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return {};
    return frame;
}

} // namespace

// The environment is looked at first, so without a named display SDL is not started at all. The
// video start is a trial and is undone before returning.
bool display_available() {
    if (!has_env("DISPLAY") && !has_env("WAYLAND_DISPLAY")) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

SdlWindow::SdlWindow(const std::string& title, const WindowShape& shape) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
        throw WindowError("no window can be opened: SDL could not start its video (" + sdl_error() +
                          "). Is a display running? Without one, `zombie-mission sim` plays the game headless.");
    const std::string wanted = shape.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, shape.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    // These attributes must be set before SDL_CreateWindow, since the window's pixel format is
    // chosen from them. Major version 3 serves both flavours; the minor one tells 3.3 from ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, shape.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (shape.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    ScreenRect placed{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, shape.width, shape.height};
    const std::optional<ScreenRect> usable = shape.fit_display ? usable_area(nullptr) : std::nullopt;
    // There is no window yet to measure, so this first placement goes in with an empty frame.
    if (usable) placed = place_window({shape.width, shape.height}, *usable, {});
    window_ = SDL_CreateWindow(title.c_str(), placed.x, placed.y, placed.width, placed.height, flags);
    if (!window_) {
        // The reason is copied before the clean-up, whose own SDL calls could replace the error
        // text.
        const std::string reason = sdl_error();
        SDL_Quit();
        throw WindowError("the game window could not be opened (" + reason + ")");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string reason = sdl_error();
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw WindowError("this machine's graphics driver cannot give an " + wanted + " context (" + reason +
                          "). Update the graphics driver, or set LIBGL_ALWAYS_SOFTWARE=1 to draw with Mesa's software renderer.");
    }
    SDL_GL_MakeCurrent(window_, context_);
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Both numbers are folded into one for comparing: 3.2 gives 32 and is refused on desktop,
    // while 4.6 gives 46 and passes. For ES the limit is 30.
    if (major * 10 + minor < (shape.gles ? 30 : 33)) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw WindowError(std::string("the graphics driver gave ") + (version ? version : "OpenGL of an unknown version") +
                          ", and the game needs " + wanted + ". Update the graphics driver, or set LIBGL_ALWAYS_SOFTWARE=1.");
    }
    // Shaders get their header by this setting, so it has to be made before the first one is
    // compiled.
    set_gl_api(shape.gles ? GlApi::es : GlApi::desktop);
    // Adaptive sync first, then plain vsync; a driver that refuses both draws unsynchronised.
    vsync_ = shape.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    // Asked for outright, as a driver may start with vsync on.
    if (!shape.vsync) SDL_GL_SetSwapInterval(0);
    // Once framed, the title bar and borders must fit on the display as well.
    if (usable && !shape.fullscreen) set_size(shape.width, shape.height);
}

SdlWindow::~SdlWindow() {
    // The context goes before the window it was made for, and SDL itself last.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

void SdlWindow::drawable_size(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void SdlWindow::window_size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void SdlWindow::set_size(int width, int height) {
    const std::optional<ScreenRect> usable = usable_area(window_);
    if (!usable) {
        SDL_SetWindowSize(window_, width, height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        return;
    }
    // The frame is passed along so that the title bar and borders count towards the space taken.
    const ScreenRect placed = place_window({width, height}, *usable, frame_of(window_));
    SDL_SetWindowSize(window_, placed.width, placed.height);
    SDL_SetWindowPosition(window_, placed.x, placed.y);
}

std::optional<menus::WindowSize> SdlWindow::room() const {
    const std::optional<ScreenRect> usable = usable_area(window_);
    if (!usable) return std::nullopt;
    return window_room(*usable, frame_of(window_));
}

// The desktop kind of fullscreen keeps the display's current mode; 0 returns to a plain window.
void SdlWindow::set_fullscreen(bool fullscreen) { SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

} // namespace window

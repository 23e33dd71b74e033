// Opening the window and its GL context.
#include "window/sdl_window.hpp"

#include "window/gl.hpp"

#include <SDL.h>

#include <cstdlib>

namespace window {

namespace {

std::string sdl_error() {
    const char* text = SDL_GetError();
    return text && *text ? text : "no reason given";
}

bool has_env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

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
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (shape.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, shape.width, shape.height, flags);
    if (!window_) {
        const std::string reason = sdl_error();
        SDL_Quit();
        throw WindowError("the game window could not be opened (" + reason + ")");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string reason = sdl_error();
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw WindowError("this machine's graphics driver cannot give an OpenGL 3.3 core context (" + reason +
                          "). Update the graphics driver, or set LIBGL_ALWAYS_SOFTWARE=1 to draw with Mesa's software renderer.");
    }
    SDL_GL_MakeCurrent(window_, context_);
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw WindowError(std::string("the graphics driver gave OpenGL ") + (version ? version : "of an unknown version") +
                          ", and the game needs 3.3 core. Update the graphics driver, or set LIBGL_ALWAYS_SOFTWARE=1.");
    }
    // Adaptive sync first, then plain vsync; a driver that refuses both draws unsynchronised.
    vsync_ = shape.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!shape.vsync) SDL_GL_SetSwapInterval(0);
}

SdlWindow::~SdlWindow() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlWindow::swap() { SDL_GL_SwapWindow(window_); }

void SdlWindow::drawable_size(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void SdlWindow::window_size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void SdlWindow::set_size(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void SdlWindow::set_fullscreen(bool fullscreen) { SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

} // namespace window

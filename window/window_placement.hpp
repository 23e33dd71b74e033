// Where a window of the size the settings ask for goes on a display: cut to the display's usable
// area (the desktop less its panels), frame included, and centred on it.
#pragma once

#include "menus/display_settings.hpp"

namespace window {

// A rectangle in the desktop's pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The window manager's frame around the window's inside: title bar and borders.
struct WindowFrame {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// The largest inside of a window whose frame still fits the usable area.
menus::WindowSize window_room(const ScreenRect& usable, const WindowFrame& frame);

// The window's inside: `wanted` cut to the room, placed so that the framed window is centred on the usable area.
ScreenRect place_window(menus::WindowSize wanted, const ScreenRect& usable, const WindowFrame& frame);

} // namespace window

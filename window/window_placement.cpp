// Fitting the window to the display.
#include "window/window_placement.hpp"

#include <algorithm>

namespace window {

// At least 1 each way, even when the frame is larger than the usable area.
menus::WindowSize window_room(const ScreenRect& usable, const WindowFrame& frame) {
    return {std::max(1, usable.width - frame.left - frame.right), std::max(1, usable.height - frame.top - frame.bottom)};
}

ScreenRect place_window(menus::WindowSize wanted, const ScreenRect& usable, const WindowFrame& frame) {
    const menus::WindowSize size = menus::fit_window(wanted, window_room(usable, frame));
    const int outer_width = size.width + frame.left + frame.right;
    const int outer_height = size.height + frame.top + frame.bottom;
    // Centres the framed window, then steps in past the frame. Usable 1920x1040 at 0,0, frame top
    // 30 and 2 elsewhere, inside 1280x720: outer 1284x752, so x = 318 + 2 and y = 144 + 30.
    return {usable.x + (usable.width - outer_width) / 2 + frame.left, usable.y + (usable.height - outer_height) / 2 + frame.top, size.width,
            size.height};
}

} // namespace window

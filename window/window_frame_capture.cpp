// The window's frame for screenshots.
#include "window/window_frame_capture.hpp"

namespace window {

// Asks the size callback on every call, so no old size is kept here.
int WindowFrameCapture::screen_width() const {
    int width = 0, height = 0;
    size_(width, height);
    return width;
}

int WindowFrameCapture::screen_height() const {
    int width = 0, height = 0;
    size_(width, height);
    return height;
}

// Each call draws anew; the application argument is not needed.
engine::Texture WindowFrameCapture::capture(engine::Application&) { return draw_and_read_(); }

} // namespace window

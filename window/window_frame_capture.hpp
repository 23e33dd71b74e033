// The window's screen source for the game's screenshot sharing: the real frame, drawn afresh
// and read back when the game asks.
#pragma once

#include "platform/frame_capture.hpp"

#include <functional>

namespace window {

class WindowFrameCapture final : public platform::FrameCapture {
public:
    // `draw_and_read` draws the present frame into the back buffer and reads it back.
    using Source = std::function<engine::Texture()>;
    using Size = std::function<void(int& width, int& height)>;
    WindowFrameCapture(Source draw_and_read, Size size) : draw_and_read_(std::move(draw_and_read)), size_(std::move(size)) {}

    int screen_width() const override;
    int screen_height() const override;
    engine::Texture capture(engine::Application& app) override;

private:
    Source draw_and_read_;
    Size size_;
};

} // namespace window

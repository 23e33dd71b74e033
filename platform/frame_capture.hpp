// Pictures of the screen as it is now. The window build's renderer reads its frame back;
// the headless build has no renderer and draws its own frame of the visible UI instead.
#pragma once

#include "engine/texture.hpp"
#include "engine/ui/ui_layout.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Application;
}

namespace platform {

class FrameCapture {
public:
    virtual ~FrameCapture() = default;
    virtual int screen_width() const = 0;
    virtual int screen_height() const = 0;
    // The whole screen, screen_width() x screen_height(), every pixel opaque.
    virtual engine::Texture capture(engine::Application& app) = 0;
};

// How a sprite name shows as flat colours: the box's fill, and the caption a button shows when
// it has no text of its own. The window's look table provides them; without one, an image is
// its own colour.
struct FlatLook {
    engine::Color fill{1, 1, 1, 1};
    std::string caption;
    engine::Color caption_colour{1, 1, 1, 1};
};
using FlatLooks = std::function<std::optional<FlatLook>(std::string_view sprite)>;

// The visible UI as flat shapes: canvases by sort order, each object over its parent,
// placed by engine/ui/ui_layout.hpp (a RectTransform's rectangle, or else a box of 100 x 100
// canvas units at its position from its parent's centre, times its scale; the 960 x 540
// reference canvas scaled to fit the frame). An image fills its box in its colour (its
// run-time picture tinted by that colour, when it has one; a filled image only up to its
// fill amount, from the left). A text is a block in its colour, half its font size wide per
// letter and its font size high, across its box as its RectTransform aligns it. With `looks`,
// a named sprite in a white image fills in its look's colour (another colour replaces it, as
// in the window) and a button without text of its own shows its look's caption.
class SoftwareUiFrame final : public FrameCapture {
public:
    static constexpr float canvas_width = engine::canvas_reference_width;
    static constexpr float canvas_height = engine::canvas_reference_height;

    explicit SoftwareUiFrame(int width = 640, int height = 360, FlatLooks looks = {});
    int screen_width() const override { return width_; }
    int screen_height() const override { return height_; }
    engine::Texture capture(engine::Application& app) override;

private:
    int width_;
    int height_;
    FlatLooks looks_;
};

// The running application's screen source: a SoftwareUiFrame unless the window build put
// its renderer in.
FrameCapture& frame_capture(engine::Application& app);
void use_frame_capture(engine::Application& app, std::shared_ptr<FrameCapture> capture);

} // namespace platform

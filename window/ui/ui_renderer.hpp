// Draws the UI of every loaded canvas over the 3D scene with OpenGL, and turns pointer input into button presses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace engine {
class Application;
}

namespace window {

// A rectangle in window pixels, origin top-left, y down.
struct UiRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

class UiRenderer {
public:
    // Needs a current GL context; the font is baked lazily, per size, on first use.
    explicit UiRenderer(const std::filesystem::path& font_file);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void draw(engine::Application& app, int width, int height);

    // Pixel coordinates, origin top-left; `pointer` tells the fingers of a touch screen apart
    // (-1: the mouse).
    void pointer_moved(engine::Application& app, float x, float y, std::int64_t pointer = -1);
    // True when a UI element took the press (the game should not also fire).
    bool pointer_pressed(engine::Application& app, float x, float y, std::int64_t pointer = -1);
    // True when the release closed the ad over the game (a click on its close control).
    bool pointer_released(engine::Application& app, float x, float y, std::int64_t pointer = -1);
    // A UI element is under the pointer.
    bool wants_pointer() const;

    // Where a visible button named `object_name` is, in the pixels of the last drawn frame.
    std::optional<UiRect> button_rect(engine::Application& app, std::string_view object_name);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace window

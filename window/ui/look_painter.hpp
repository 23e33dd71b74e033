// Draws a UI image: its run-time picture, or the drawn look of its sprite name, with the
// tint of its button's state and its fill.
#pragma once

#include "engine/math.hpp"
#include "engine/ui/ui_layout.hpp"

#include <optional>

namespace engine {
class Image;
}

namespace window {

class PictureCache;
class TextPainter;
class UiBatch;

enum class ButtonState { none, normal, hovered, pressed, disabled };

// How much of its alpha a text keeps on a control that cannot be pressed.
inline constexpr float disabled_text_alpha = 0.6f;

// The button state's change to a colour: lighter under the pointer, darker while pressed,
// grey and faded when it cannot be pressed.
engine::Color tint(engine::Color colour, ButtonState state);

struct ImagePaint {
    const engine::Image* image = nullptr;
    engine::LayoutBox box;
    ButtonState state = ButtonState::none;
    bool has_own_text = false;   // a child shows a text, so the look draws no caption
    engine::Vec2 joystick{0, 0}; // the knob's deflection, for the joystick look
};

// The colour an image paints at `point` of its box, under any caption or symbol: its body
// with its button state's tint, a backdrop's gradient at that height, a bar's track or fill.
// What a text drawn over it has to stand out from.
engine::Color body_colour(const ImagePaint& paint, engine::Vec2 point);

// The colour of the caption a look draws for its button when the object shows no text of its
// own, and whether it draws one at all.
std::optional<engine::Color> caption_colour(const ImagePaint& paint);

class LookPainter {
public:
    LookPainter(UiBatch& batch, TextPainter& text, PictureCache& pictures) : batch_(batch), text_(text), pictures_(pictures) {}

    void paint(const ImagePaint& paint);

private:
    void picture(const ImagePaint& paint, engine::Color colour);
    void look(const ImagePaint& paint, engine::Color colour);
    void cross(const ImagePaint& paint, engine::Color fill, engine::Color outline, int variant);
    void glow(const engine::LayoutBox& box, engine::Color colour, int edges);

    UiBatch& batch_;
    TextPainter& text_;
    PictureCache& pictures_;
};

} // namespace window

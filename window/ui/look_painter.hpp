// Draws a UI image: its run-time picture, or the drawn look of its sprite name, with the
// tint of its button's state and its fill.
#pragma once

#include "engine/math.hpp"
#include "engine/ui/ui_layout.hpp"

namespace engine {
class Image;
}

namespace window {

class PictureCache;
class TextPainter;
class UiBatch;

enum class ButtonState { none, normal, hovered, pressed, disabled };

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

class LookPainter {
public:
    LookPainter(UiBatch& batch, TextPainter& text, PictureCache& pictures) : batch_(batch), text_(text), pictures_(pictures) {}

    void paint(const ImagePaint& paint);

private:
    void picture(const ImagePaint& paint, engine::Color colour);
    void look(const ImagePaint& paint, engine::Color colour);

    UiBatch& batch_;
    TextPainter& text_;
    PictureCache& pictures_;
};

} // namespace window

// The player's command from the devices of this frame.
#include "kit/player/player_command.hpp"

#include "engine/input.hpp"

#include <algorithm>

namespace kit {

namespace {
float key_axis(const engine::Input& input, engine::Key negative, engine::Key positive) {
    return (input.held(positive) ? 1.0f : 0.0f) - (input.held(negative) ? 1.0f : 0.0f);
}
} // namespace

PlayerCommand command_from_input(const engine::Input& input) {
    PlayerCommand command;
    command.move.x = std::clamp(input.axis("Horizontal") + key_axis(input, engine::Key::a, engine::Key::d), -1.0f, 1.0f);
    command.move.y = std::clamp(input.axis("Vertical") + key_axis(input, engine::Key::s, engine::Key::w), -1.0f, 1.0f);
    command.look = {input.axis("Mouse X"), input.axis("Mouse Y")};
    command.jump = input.pressed(engine::Key::space);
    // A click shorter than a frame is down and up again before the frame reads it: it still pulls the trigger once.
    command.fire = input.held(engine::Key::mouse_left) || input.pressed(engine::Key::mouse_left);
    command.reload = input.pressed(engine::Key::r);
    return command;
}

} // namespace kit

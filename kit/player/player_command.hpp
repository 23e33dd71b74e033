// What the player asks for in one frame, from the keyboard and mouse or from an autoplay
// driver; the player controller steps on it and never reads the devices itself.
#pragma once

#include "engine/math.hpp"

#include <optional>

namespace engine {
class Input;
}

namespace kit {

struct PlayerCommand {
    engine::Vec2 move{0, 0}; // x strafes right, y walks forward; longer than 1 is cut to 1
    engine::Vec2 look{0, 0}; // mouse travel: x turns right, y looks up
    // Face this point exactly, instead of `look`.
    std::optional<engine::Vec3> look_at;
    // Walk straight towards this point at full speed, stopping on it, instead of `move`.
    std::optional<engine::Vec3> move_towards;
    bool jump = false; // jumps when standing on something
    bool fire = false; // the trigger is held or was pulled this frame: the weapon fires at its own rate
    bool reload = false;
};

// Walking from the "Horizontal" and "Vertical" axes and WASD, looking from "Mouse X" and
// "Mouse Y", the left button fires (held, or clicked within the frame), R reloads, space jumps.
PlayerCommand command_from_input(const engine::Input& input);

} // namespace kit

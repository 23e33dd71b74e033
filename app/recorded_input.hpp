// A step's input as a recording keeps it: only how it differs from what the step before left,
// in short tokens ("w4" a key's held/pressed/released bits, "X0.3" the mouse's x travel and the
// other usual axes by a capital letter, "~Name=0.5" any other axis, "@x,y" the pointer,
// ">HUD/ok_btn" a button press by the button's path, "!back" a call of the window's own).
#pragma once

#include "engine/input.hpp"

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

// Empty when `now` is what `before` leaves for the step.
std::vector<std::string> input_change(const engine::Input::State& before, const engine::Input::State& now);

// `before` with the change made; throws ReplayError for a token it cannot read or a pressed
// object no longer in the world.
engine::Input::State changed_input(engine::Input::State before, const std::vector<std::string>& change, engine::World& world);

} // namespace app

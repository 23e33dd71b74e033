// Player input.
#include "engine/input.hpp"

namespace engine {

void Input::set_key(Key key, bool down) {
    const auto i = index(key);
    if (down && !held_[i]) pressed_[i] = true;
    if (!down && held_[i]) released_[i] = true;
    held_[i] = down;
}

float Input::axis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::end_frame() {
    pressed_.fill(false);
    released_.fill(false);
    // Pointer deltas and the wheel are per frame; stick and key axes are set each frame by their source.
    for (const char* delta : {"Mouse X", "Mouse Y", "Mouse ScrollWheel"}) axes_.erase(delta);
}

} // namespace engine

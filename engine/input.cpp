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
    for (const char* delta : {"Mouse X", "Mouse Y", "Mouse ScrollWheel"})
        axes_.erase(delta);
}

Input::State Input::state() const {
    return {held_, pressed_, released_, std::map<std::string, float>(axes_.begin(), axes_.end()), pointer_, presses_};
}

void Input::restore(const State& state) {
    held_ = state.held;
    pressed_ = state.pressed;
    released_ = state.released;
    axes_ = {state.axes.begin(), state.axes.end()};
    pointer_ = state.pointer;
    presses_ = state.presses;
}

} // namespace engine

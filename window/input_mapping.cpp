// Turning device events into the engine's keys and axes.
#include "window/input_mapping.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace window {

namespace {

using engine::Key;

// Device events gather between steps and reach the engine's input in one go, when apply runs. Key
// events update held_ and queue in pending_, mouse travel and wheel notches add up, and the pad is
// kept as a state to compare with the one the last apply saw. given_ remembers what was last put
// in for a key, so that keyboard, mouse and pad can share it. apply replays the queue, settles the
// shared keys, writes the axes, then empties what it used and returns the requests for the window.
constexpr std::array<std::pair<std::string_view, DeviceKey>, 16> key_names{{
    {"w", DeviceKey::w},
    {"a", DeviceKey::a},
    {"s", DeviceKey::s},
    {"d", DeviceKey::d},
    {"e", DeviceKey::e},
    {"r", DeviceKey::r},
    {"space", DeviceKey::space},
    {"shift", DeviceKey::shift},
    {"escape", DeviceKey::escape},
    {"esc", DeviceKey::escape},
    {"q", DeviceKey::q},
    {"tab", DeviceKey::tab},
    {"mouse_left", DeviceKey::mouse_left},
    {"mouse_right", DeviceKey::mouse_right},
    {"fire", DeviceKey::mouse_left},
    {"aim", DeviceKey::mouse_right},
}};

std::optional<Key> engine_key(DeviceKey key) {
    switch (key) {
    case DeviceKey::w:
        return Key::w;
    case DeviceKey::a:
        return Key::a;
    case DeviceKey::s:
        return Key::s;
    case DeviceKey::d:
        return Key::d;
    case DeviceKey::e:
        return Key::e;
    case DeviceKey::r:
        return Key::r;
    case DeviceKey::space:
        return Key::space;
    case DeviceKey::shift:
        return Key::shift;
    case DeviceKey::escape:
        return Key::back;
    case DeviceKey::q:
        return Key::q;
    case DeviceKey::mouse_left:
        return Key::mouse_left;
    case DeviceKey::mouse_right:
        return Key::mouse_right;
    case DeviceKey::tab:
        return std::nullopt;
    }
    return std::nullopt;
}

engine::Vec2 without_dead_zone(engine::Vec2 stick) {
    const float length = glm::length(stick);
    // This also keeps a centred stick, whose length is 0, from reaching the division below.
    if (length <= InputMapping::stick_dead_zone) return {0, 0};
    // Rescaling lets the output start from 0 at the edge of the zone instead of leaping to 0.2: a
    // length of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The cap holds a stick that reports more than
    // length 1 in its corners.
    const float scaled = std::min(1.0f, (length - InputMapping::stick_dead_zone) / (1 - InputMapping::stick_dead_zone));
    return stick / length * scaled;
}

// Keys the pad can hold as well as the keyboard and mouse.
constexpr std::array<Key, 5> shared_keys{Key::mouse_left, Key::mouse_right, Key::space, Key::r, Key::back};

} // namespace

// The match is exact and case-sensitive. Two names may give one key, as "fire" and "mouse_left"
// do.
std::optional<DeviceKey> device_key_named(std::string_view name) {
    for (const auto& [text, key] : key_names)
        if (text == name) return key;
    return std::nullopt;
}

// Requests rise on the press and stay up until the next apply, so two presses within one step
// count as one request.
void InputMapping::key(DeviceKey key, bool down) {
    if (key == DeviceKey::tab && down) requests_.toggle_pointer = true;
    if (key == DeviceKey::q && down) requests_.change_weapon = true;
    if (key == DeviceKey::escape && down) requests_.back = true;
    const std::optional<Key> mapped = engine_key(key);
    if (!mapped) return;
    held_[static_cast<std::size_t>(*mapped)] = down;
    pending_.push_back({*mapped, down});
}

void InputMapping::mouse_moved(float dx_pixels, float dy_pixels) { mouse_travel_ += engine::Vec2(dx_pixels, dy_pixels); }

// Notches that cancel out, +1 then -1, leave the axis unwritten but still ask for a weapon change.
void InputMapping::wheel(float notches) {
    wheel_ += notches;
    if (notches != 0) requests_.change_weapon = true;
}

// Releases go through the queue like real ones, so the input sees them at the next apply, after
// any presses already waiting. The pad's state is left as it is.
void InputMapping::release_all() {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Key::count); ++i) {
        if (!held_[i]) continue;
        held_[i] = false;
        pending_.push_back({static_cast<Key>(i), false});
    }
    mouse_travel_ = {0, 0};
}

bool InputMapping::pad_holds(Key key) const {
    if (!pad_.connected) return false;
    switch (key) {
    case Key::mouse_left:
        return pad_.fire >= trigger_threshold;
    case Key::mouse_right:
        return pad_.aim >= trigger_threshold;
    case Key::space:
        return pad_.jump;
    case Key::r:
        return pad_.reload;
    case Key::back:
        return pad_.back;
    default:
        return false;
    }
}

// Writing given_ together with the input keeps the comparison in set() true; a key put in some
// other way would break it.
void InputMapping::give(engine::Input& input, Key key, bool down) {
    input.set_key(key, down);
    given_[static_cast<std::size_t>(key)] = down;
}

// Pad buttons make no transitions, so this is where they take effect: a trigger going from 0.4 to
// 0.6 crosses the 0.5 threshold and presses its key here.
void InputMapping::set(engine::Input& input, Key key) {
    // Only a change of the devices' own state is handed on: the on-screen controls hold keys
    // on the input too, and a step must not let go of them.
    const bool down = held_[static_cast<std::size_t>(key)] || pad_holds(key);
    if (given_[static_cast<std::size_t>(key)] != down) give(input, key, down);
}

// A queued release goes in as still down while the pad holds the same key, so letting go of the
// mouse button doesn't stop a trigger's fire.
WindowRequests InputMapping::apply(engine::Input& input, double step_seconds, bool look) {
    // Every transition counts, so a tap shorter than a step still presses and releases.
    for (const Transition& t : pending_)
        give(input, t.key, t.down || pad_holds(t.key));
    pending_.clear();
    for (const Key key : shared_keys)
        set(input, key);

    // Comparing with the pad of the last apply finds the press itself, so a button held over many
    // steps asks once.
    if (pad_.connected && pad_.change_weapon && !applied_pad_.change_weapon) requests_.change_weapon = true;
    if (pad_.connected && pad_.back && !applied_pad_.back) requests_.back = true;
    // The step after a disconnect still writes zeros, which stops the movement. Later steps leave
    // the axes to other sources.
    if (pad_.connected || applied_pad_.connected) {
        const engine::Vec2 move = pad_.connected ? without_dead_zone(pad_.move) : engine::Vec2(0, 0);
        input.set_axis("Horizontal", move.x);
        input.set_axis("Vertical", move.y);
    }

    if (look) {
        const float invert = look_.invert_y ? -1.0f : 1.0f;
        engine::Vec2 travel = engine::Vec2(mouse_travel_.x, -mouse_travel_.y) * mouse_units_per_pixel;
        // The stick gives a speed, so it is multiplied by the step: 0.02 s at full push adds 1.8
        // units. Mouse travel is already a distance and takes no time factor.
        if (pad_.connected) travel += without_dead_zone(pad_.look) * pad_look_units_per_second * static_cast<float>(step_seconds);
        travel *= look_.sensitivity;
        input.set_axis("Mouse X", travel.x);
        input.set_axis("Mouse Y", travel.y * invert);
    }
    if (wheel_ != 0) input.set_axis("Mouse ScrollWheel", wheel_);
    // Cleared even with look off, so travel made over a menu can't swing the view when play
    // resumes.
    mouse_travel_ = {0, 0};
    wheel_ = 0;
    applied_pad_ = pad_;
    return std::exchange(requests_, {});
}

} // namespace window

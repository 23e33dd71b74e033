// Player input for one frame: keys and buttons held and pressed, axes, the pointer, the
// device's back key, and button presses on UI objects queued by the window or a script.
#pragma once

#include "engine/math.hpp"
#include "engine/object_ref.hpp"

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

enum class Key {
    back, // Escape on the desktop, the back key on the phone
    w,
    a,
    s,
    d,
    q,
    e,
    r,
    space,
    shift,
    mouse_left,
    mouse_right,
    count
};

class Input {
public:
    void set_key(Key key, bool down);
    bool held(Key key) const { return held_[index(key)]; }
    bool pressed(Key key) const { return pressed_[index(key)]; }   // went down this frame
    bool released(Key key) const { return released_[index(key)]; } // went up this frame
    void press_back() { set_key(Key::back, true), set_key(Key::back, false); }
    bool back_pressed() const { return pressed(Key::back); }

    // Named axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel").
    void set_axis(const std::string& name, float value) { axes_[name] = value; }
    float axis(const std::string& name) const;

    Vec2 pointer() const { return pointer_; }
    void set_pointer(Vec2 position) { pointer_ = position; }

    // A press of the UI button on `target`, delivered in this frame's input phase.
    void queue_press(ObjectRef target) { presses_.push_back(std::move(target)); }
    std::vector<ObjectRef> take_presses() { return std::exchange(presses_, {}); }

    // Clears what happened this frame (pressed, released, deltas); held keys stay held.
    void end_frame();

    // Everything a frame's input phase reads, so that a run's input can be kept and given back.
    struct State {
        std::array<bool, static_cast<std::size_t>(Key::count)> held{};
        std::array<bool, static_cast<std::size_t>(Key::count)> pressed{};
        std::array<bool, static_cast<std::size_t>(Key::count)> released{};
        std::map<std::string, float> axes;
        Vec2 pointer{0, 0};
        std::vector<ObjectRef> presses;
        bool operator==(const State&) const = default;
    };
    State state() const;
    void restore(const State& state);

private:
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    static constexpr std::size_t key_count = static_cast<std::size_t>(Key::count);
    std::array<bool, key_count> held_{};
    std::array<bool, key_count> pressed_{};
    std::array<bool, key_count> released_{};
    std::unordered_map<std::string, float> axes_;
    Vec2 pointer_{0, 0};
    std::vector<ObjectRef> presses_;
};

} // namespace engine

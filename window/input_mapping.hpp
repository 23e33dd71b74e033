// From the player's devices to the engine's input: keys and buttons, mouse look, the wheel and a
// gamepad, gathered between simulation steps and handed to the next step in the order they came.
#pragma once

#include "engine/input.hpp"
#include "engine/math.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace window {

// The keys and buttons the window listens to, whatever device sends them.
enum class DeviceKey { w, a, s, d, e, r, space, shift, escape, q, tab, mouse_left, mouse_right };

std::optional<DeviceKey> device_key_named(std::string_view name); // "w", "escape", "mouse_left", ...

struct LookSettings {
    float sensitivity = 1; // times the base speed
    bool invert_y = false;
};

struct PadState {
    bool connected = false;
    engine::Vec2 move{0, 0};    // left stick, x right, y forward
    engine::Vec2 look{0, 0};    // right stick, x right, y up
    float fire = 0;             // right trigger, 0..1
    float aim = 0;              // left trigger, 0..1
    bool jump = false;          // A
    bool reload = false;        // X
    bool change_weapon = false; // Y
    bool back = false;          // Start or B
};

// What the window has to carry out itself after a step's input is in.
struct WindowRequests {
    bool change_weapon = false;  // Q, the wheel, or the pad's Y: the mission's `gun_change`
    bool back = false;           // Esc or the pad's Start/B: pause, or resume from the pause
    bool toggle_pointer = false; // Tab: free the pointer in a mission for the on-screen controls
};

class InputMapping {
public:
    // Engine axis units per pixel of mouse travel at sensitivity 1.
    static constexpr float mouse_units_per_pixel = 0.1f;
    // Engine axis units per second with the right stick pushed all the way.
    static constexpr float pad_look_units_per_second = 90;
    static constexpr float stick_dead_zone = 0.2f;
    static constexpr float trigger_threshold = 0.5f;

    void set_look(const LookSettings& settings) { look_ = settings; }

    void key(DeviceKey key, bool down);
    void mouse_moved(float dx_pixels, float dy_pixels);
    void wheel(float notches);
    void pad(const PadState& state) { pad_ = state; }
    // Keys held when the window loses the keyboard would otherwise stay held.
    void release_all();

    // Puts what came since the last step into `input` for the coming step. Mouse travel turns
    // into look only when `look` is on (a mission in play); otherwise it is dropped.
    WindowRequests apply(engine::Input& input, double step_seconds, bool look);

private:
    struct Transition {
        engine::Key key;
        bool down;
    };
    void give(engine::Input& input, engine::Key key, bool down);
    void set(engine::Input& input, engine::Key key);
    bool pad_holds(engine::Key key) const;

    LookSettings look_;
    std::vector<Transition> pending_;
    bool held_[static_cast<std::size_t>(engine::Key::count)] = {};
    // What the devices last put into the input for each key.
    bool given_[static_cast<std::size_t>(engine::Key::count)] = {};
    engine::Vec2 mouse_travel_{0, 0};
    float wheel_ = 0;
    PadState pad_;
    PadState applied_pad_;
    WindowRequests requests_;
};

} // namespace window

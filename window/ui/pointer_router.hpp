// The pointers over the UI, the mouse and every finger on a touch screen: hover, a press that
// becomes a button press when released over the same button, and the held on-screen controls
// (joystick, fire, jump) as player input. Each pointer keeps what it pressed until it lets go,
// so one thumb steers while the other fires.
#pragma once

#include "engine/math.hpp"
#include "engine/object_ref.hpp"
#include "engine/ui/ui_layout.hpp"
#include "window/ui/ui_tree.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace engine {
class Application;
class Object;
} // namespace engine

namespace window {

class PointerRouter {
public:
    // Fingers go by their touch ids; the mouse is one pointer of its own.
    using PointerId = std::int64_t;
    static constexpr PointerId mouse = -1;

    // The UI as last drawn; presses between frames are tested against it.
    void set_ui(const std::vector<UiNode>& nodes);

    void moved(engine::Application& app, engine::Vec2 point, PointerId pointer = mouse);
    // True when the UI takes the press: over a button, a panel or a control.
    bool pressed(engine::Application& app, engine::Vec2 point, PointerId pointer = mouse);
    void released(engine::Application& app, engine::Vec2 point, PointerId pointer = mouse);

    bool over_ui() const { return over_ui_; }
    const engine::Object* hovered() const { return hovered_.get(); }
    // Whether some pointer is down on `button`.
    bool held(const engine::Object* button) const;
    // The joystick's deflection while it is held, x right and y up, within the unit circle.
    engine::Vec2 joystick() const { return joystick_; }

private:
    struct Target {
        engine::ObjectRef object;
        engine::ObjectRef button;
        engine::LayoutBox box;
        ControlKind control = ControlKind::none;
    };
    struct Hold {
        engine::ObjectRef button;
        ControlKind control = ControlKind::none;
        engine::LayoutBox box;
    };
    const Target* top_most(engine::Vec2 point) const;
    void steer(engine::Application& app, const Hold& hold, engine::Vec2 point);
    void let_go_of_control(engine::Application& app, PointerId pointer, const Hold& hold);
    bool others_hold(PointerId pointer, ControlKind control) const;

    std::vector<Target> targets_;
    engine::ObjectRef hovered_;
    std::map<PointerId, Hold> holds_;
    engine::Vec2 joystick_{0, 0};
    bool over_ui_ = false;
};

} // namespace window

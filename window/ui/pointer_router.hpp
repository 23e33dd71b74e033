// The pointer over the UI: hover, a press that becomes a button press when released over the
// same button, and the held on-screen controls (joystick, fire, jump) as player input.
#pragma once

#include "engine/math.hpp"
#include "engine/object_ref.hpp"
#include "engine/ui/ui_layout.hpp"
#include "window/ui/ui_tree.hpp"

#include <vector>

namespace engine {
class Application;
class Object;
} // namespace engine

namespace window {

class PointerRouter {
public:
    // The UI as last drawn; presses between frames are tested against it.
    void set_ui(const std::vector<UiNode>& nodes);

    void moved(engine::Application& app, engine::Vec2 point);
    // True when the UI takes the press: over a button, a panel or a control.
    bool pressed(engine::Application& app, engine::Vec2 point);
    void released(engine::Application& app, engine::Vec2 point);

    bool over_ui() const { return over_ui_; }
    const engine::Object* hovered() const { return hovered_.get(); }
    const engine::Object* held() const { return held_.get(); }
    // The joystick's deflection while it is held, x right and y up, within the unit circle.
    engine::Vec2 joystick() const { return joystick_; }

private:
    struct Target {
        engine::ObjectRef object;
        engine::ObjectRef button;
        engine::LayoutBox box;
        ControlKind control = ControlKind::none;
    };
    const Target* top_most(engine::Vec2 point) const;
    void steer(engine::Application& app, engine::Vec2 point);
    void let_go_of_control(engine::Application& app);

    std::vector<Target> targets_;
    engine::ObjectRef hovered_;
    engine::ObjectRef held_;
    ControlKind held_control_ = ControlKind::none;
    engine::LayoutBox held_box_;
    engine::Vec2 joystick_{0, 0};
    bool over_ui_ = false;
};

} // namespace window

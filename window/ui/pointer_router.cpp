// Pointer routing over the last drawn UI.
#include "window/ui/pointer_router.hpp"

#include "engine/application.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/ui/canvas.hpp"

#include <algorithm>

namespace window {

void PointerRouter::set_ui(const std::vector<UiNode>& nodes) {
    targets_.clear();
    for (const UiNode& node : nodes) {
        if (!node.blocks_pointer) continue;
        targets_.push_back(
            {node.object->ref(), node.button_object ? node.button_object->ref() : engine::ObjectRef{}, node.box, node.control});
    }
}

const PointerRouter::Target* PointerRouter::top_most(engine::Vec2 point) const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        const engine::Object* object = it->object.get();
        if (!object || !object->active_in_hierarchy() || !engine::ui_visible(*object)) continue;
        if (it->box.contains(point)) return &*it;
    }
    return nullptr;
}

void PointerRouter::moved(engine::Application& app, engine::Vec2 point) {
    if (held_control_ == ControlKind::joystick) steer(app, point);
    const Target* target = top_most(point);
    over_ui_ = target != nullptr;
    const engine::Object* button = target ? target->button.get() : nullptr;
    hovered_ = button && pressable(*button) ? target->button : engine::ObjectRef{};
}

bool PointerRouter::pressed(engine::Application& app, engine::Vec2 point) {
    const Target* target = top_most(point);
    over_ui_ = target != nullptr;
    if (!target) return false;
    held_control_ = target->control;
    held_box_ = target->box;
    switch (held_control_) {
    case ControlKind::joystick:
        steer(app, point);
        break;
    case ControlKind::fire:
        app.input().set_key(engine::Key::mouse_left, true);
        break;
    case ControlKind::jump:
        app.input().set_key(engine::Key::space, true);
        break;
    case ControlKind::none:
        break;
    }
    const engine::Object* button = target->button.get();
    held_ = button && pressable(*button) ? target->button : engine::ObjectRef{};
    return true;
}

void PointerRouter::released(engine::Application& app, engine::Vec2 point) {
    let_go_of_control(app);
    engine::Object* held = held_.get();
    held_ = {};
    if (!held) return;
    const Target* target = top_most(point);
    if (target && target->button.get() == held && pressable(*held)) app.input().queue_press(held->ref());
}

void PointerRouter::steer(engine::Application& app, engine::Vec2 point) {
    const engine::Vec2 centre = held_box_.centre();
    const float reach = std::max(1.0f, std::min(held_box_.width(), held_box_.height()) / 2);
    engine::Vec2 deflection{(point.x - centre.x) / reach, (centre.y - point.y) / reach};
    const float length = glm::length(deflection);
    if (length > 1) deflection /= length;
    joystick_ = deflection;
    app.input().set_axis("Horizontal", deflection.x);
    app.input().set_axis("Vertical", deflection.y);
}

void PointerRouter::let_go_of_control(engine::Application& app) {
    switch (held_control_) {
    case ControlKind::joystick:
        joystick_ = {0, 0};
        app.input().set_axis("Horizontal", 0);
        app.input().set_axis("Vertical", 0);
        break;
    case ControlKind::fire:
        app.input().set_key(engine::Key::mouse_left, false);
        break;
    case ControlKind::jump:
        app.input().set_key(engine::Key::space, false);
        break;
    case ControlKind::none:
        break;
    }
    held_control_ = ControlKind::none;
}

} // namespace window

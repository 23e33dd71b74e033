// Pointer routing over the last drawn UI.
#include "window/ui/pointer_router.hpp"

#include "engine/application.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"

#include <algorithm>

namespace window {

// Turns pointer events into joystick axes, key states and button presses. set_ui rebuilds the
// targets from the drawn nodes, and top_most finds the one under a point. Each pointer's press is
// remembered in holds_ until its release, independently of targets_, so a hold survives a new
// set_ui. joystick_, hovered_ and over_ui_ are shared by all pointers, and the latest event sets
// them.
void PointerRouter::set_ui(const std::vector<UiNode>& nodes) {
    targets_.clear();
    for (const UiNode& node : nodes) {
        if (!node.blocks_pointer) continue;
        targets_.push_back(
            {node.object->ref(), node.button_object ? node.button_object->ref() : engine::ObjectRef{}, node.box, node.control});
    }
}

// Searches from the back, so of overlapping targets the one listed last wins. Objects may have
// died or been hidden since set_ui, so each is checked again here and skipped if gone.
const PointerRouter::Target* PointerRouter::top_most(engine::Vec2 point) const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        const engine::Object* object = it->object.get();
        if (!object || !object->active_in_hierarchy() || !engine::ui_visible(*object)) continue;
        if (it->box.contains(point)) return &*it;
    }
    return nullptr;
}

bool PointerRouter::held(const engine::Object* button) const {
    if (!button) return false;
    return std::any_of(holds_.begin(), holds_.end(), [button](const auto& entry) { return entry.second.button.get() == button; });
}

// Leaves out `pointer` itself, so the answer is the same whether or not its own hold has been
// erased.
bool PointerRouter::others_hold(PointerId pointer, ControlKind control) const {
    return std::any_of(holds_.begin(), holds_.end(),
                       [&](const auto& entry) { return entry.first != pointer && entry.second.control == control; });
}

void PointerRouter::moved(engine::Application& app, engine::Vec2 point, PointerId pointer) {
    // A thumb that slides off the joystick keeps steering it until it lifts.
    if (const auto hold = holds_.find(pointer); hold != holds_.end() && hold->second.control == ControlKind::joystick)
        steer(app, hold->second, point);
    const Target* target = top_most(point);
    over_ui_ = target != nullptr;
    const engine::Object* button = target ? target->button.get() : nullptr;
    hovered_ = button && engine::pressable(*button) ? target->button : engine::ObjectRef{};
}

bool PointerRouter::pressed(engine::Application& app, engine::Vec2 point, PointerId pointer) {
    const Target* target = top_most(point);
    over_ui_ = target != nullptr;
    if (!target) return false;
    if (const auto earlier = holds_.find(pointer); earlier != holds_.end()) {
        const Hold stale = earlier->second;
        holds_.erase(earlier);
        let_go_of_control(app, pointer, stale);
    }
    Hold& hold = holds_[pointer];
    hold.control = target->control;
    hold.box = target->box;
    switch (hold.control) {
    case ControlKind::joystick:
        steer(app, hold, point);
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
    hold.button = button && engine::pressable(*button) ? target->button : engine::ObjectRef{};
    return true;
}

void PointerRouter::released(engine::Application& app, engine::Vec2 point, PointerId pointer) {
    const auto found = holds_.find(pointer);
    if (found == holds_.end()) return;
    const Hold hold = found->second;
    holds_.erase(found);
    let_go_of_control(app, pointer, hold);
    engine::Object* held = hold.button.get();
    if (!held) return;
    const Target* target = top_most(point);
    if (target && target->button.get() == held && engine::pressable(*held)) app.input().queue_press(held->ref());
}

// Measures from the centre of the box stored at the press. In a 200 x 200 box centred on (100,
// 100), the point (150, 100) gives (0.5, 0), and (400, 100) gives 3, cut to 1. Shortening by
// length keeps the direction, so a far diagonal gives about 0.71 on each axis. The minimum reach
// of 1 avoids dividing by zero.
void PointerRouter::steer(engine::Application& app, const Hold& hold, engine::Vec2 point) {
    const engine::Vec2 centre = hold.box.centre();
    const float reach = std::max(1.0f, std::min(hold.box.width(), hold.box.height()) / 2);
    engine::Vec2 deflection{(point.x - centre.x) / reach, (centre.y - point.y) / reach};
    const float length = glm::length(deflection);
    if (length > 1) deflection /= length;
    joystick_ = deflection;
    app.input().set_axis("Horizontal", deflection.x);
    app.input().set_axis("Vertical", deflection.y);
}

// A control another pointer still holds stays held.
void PointerRouter::let_go_of_control(engine::Application& app, PointerId pointer, const Hold& hold) {
    // With two fingers on fire, lifting the first leaves the key down, and lifting the second
    // releases it.
    if (hold.control == ControlKind::none || others_hold(pointer, hold.control)) return;
    switch (hold.control) {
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
}

} // namespace window

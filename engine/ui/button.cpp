// UI buttons and canvases.
#include "engine/ui/button.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/world.hpp"

namespace engine {

void Button::describe(ClassBuilder<Button>& c) {
    c.field("interactable", &Button::interactable).field("on_click", &Button::on_click).field("color", &Button::color);
}

// Turns a press into the actions bound in the scene, then the listeners added at run time. press
// refuses unless the button is interactable, enabled and visible, then hands over to click, which
// tests none of that. Each binding looks up its target only when its turn comes. A missing target,
// component or operation is logged and the remaining bindings still run.
void ClickBinding::describe_fields(StructFields<ClickBinding>& f) {
    f.field("target", &ClickBinding::target, true)
        .field("component", &ClickBinding::component)
        .field("operation", &ClickBinding::operation, true)
        .field("argument", &ClickBinding::argument);
}

bool Button::pressable() const { return interactable && is_active_and_enabled() && ui_visible(object()); }

bool Button::press() {
    if (!pressable()) return false;
    click();
    return true;
}

void Button::click() {
    World& world = object().world();
    // A click may load a scene or destroy this button; work from copies.
    const auto bindings = on_click;
    for (const auto& binding : bindings) {
        Object* target = binding.target.get();
        if (!target) {
            app().log().error("button \"" + object().path() + "\": the target of " + binding.operation + " is missing");
            continue;
        }
        if (binding.component.empty()) {
            if (world.send_message(*target, binding.operation, binding.argument) == 0)
                app().log().error("button \"" + object().path() + "\": no component of \"" + target->path() + "\" has " +
                                  binding.operation);
            continue;
        }
        bool found = false;
        for (const auto& c : target->components())
            if (c->component_class().name == binding.component) {
                world.call_operation(*c, binding.operation, binding.argument);
                found = true;
                break;
            }
        if (!found) app().log().error("button \"" + object().path() + "\": \"" + target->path() + "\" has no " + binding.component);
    }
    const auto listeners = listeners_;
    for (const auto& listener : listeners) {
        try {
            listener();
        } catch (const std::exception& ex) {
            app().log().exception("button \"" + object().path() + "\" listener: " + ex.what());
        }
    }
}

// Switching a canvas off leaves its objects active, so the active test alone is not enough and the
// walk up from the object itself, included, is needed.
bool ui_visible(const Object& object) {
    if (!object.active_in_hierarchy()) return false;
    for (const Object* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->component_class().name == Canvas::type_name && !c->enabled()) return false;
    return true;
}

bool pressable(const Object& object) {
    const auto* button = object.get<Button>();
    return button && button->pressable();
}

namespace {

Object* find_pressable_below(Object& object, std::string_view name) {
    if (!object.active_in_hierarchy() || object.destroy_requested()) return nullptr;
    if (object.name() == name && pressable(object)) return &object;
    for (Object* child : object.children())
        if (Object* found = find_pressable_below(*child, name)) return found;
    return nullptr;
}

} // namespace

Object* find_pressable(const World& world, std::string_view name) {
    for (Object* root : world.roots())
        if (Object* found = find_pressable_below(*root, name)) return found;
    return nullptr;
}

} // namespace engine

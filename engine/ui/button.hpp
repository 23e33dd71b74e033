// A UI button: the click actions bound to it in the scene, then those added at run time.
#pragma once

#include "engine/object.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace engine {

class World;

// One click action set by the designer: run `operation` (with `argument`) on the component
// of type `component` on `target`, or, with no component named, on every component of
// `target` that has that operation.
struct ClickBinding {
    static constexpr std::string_view type_name = "click action";
    static void describe_fields(StructFields<ClickBinding>& f);

    ObjectRef target;
    std::string component;
    std::string operation;
    Argument argument;
};

class Button : public Component {
public:
    static constexpr std::string_view type_name = "Button";
    static void describe(ClassBuilder<Button>& c);

    bool interactable = true;
    std::vector<ClickBinding> on_click;
    Color color{1, 1, 1, 1};

    void add_listener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void remove_all_listeners() { listeners_.clear(); }
    std::size_t listener_count() const { return listeners_.size(); }

    // Whether a player's press reaches it: interactable, switched on, and on screen.
    bool pressable() const;
    // What a player's press does: nothing unless the button is pressable.
    bool press();
    // Runs the click actions, whatever the state of the button.
    void click();

private:
    std::vector<std::function<void()>> listeners_;
};

// Whether `object` carries a button a player's press reaches.
bool pressable(const Object& object);
// The first object named `name`, roots and children in scene order, that a press reaches; the
// runner, the window's scripts and the pointer all press the same button for a name.
Object* find_pressable(const World& world, std::string_view name);

} // namespace engine

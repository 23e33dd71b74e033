// The visible UI of a world as a flat list in draw order, each object with its screen box;
// the renderer draws from it and the pointer is hit-tested against it.
#pragma once

#include "engine/object_ref.hpp"
#include "engine/ui/modal.hpp"
#include "engine/ui/ui_layout.hpp"
#include "window/ui/sprite_looks.hpp"

#include <vector>

namespace engine {
class Animator;
class Object;
class World;
} // namespace engine

namespace window {

struct UiNode {
    engine::Object* object = nullptr;
    engine::LayoutBox box;
    // The nearest object at or above this one that carries a button; presses go to it.
    engine::Object* button_object = nullptr;
    // An image or a button stops the pointer here; texts let it through.
    bool blocks_pointer = false;
    ControlKind control = ControlKind::none;
    // The dimmed full-screen backdrop under the top modal panel (`object` is that panel): it
    // is drawn as a veil and takes every press that misses the panel.
    bool backdrop = false;
    // Drawn under that backdrop: seen dimmed, out of the pointer's reach.
    bool veiled = false;
};

using engine::modal_backdrop_colour;

// How much larger an animator draws its object at `seconds` of unscaled time (1 when it is
// switched off or plays nothing that scales).
float animator_scale(const engine::Animator& animator, double seconds);

// Canvases by sort order (scene order among equals), each object before its children;
// objects that are not on screen are left out with everything under them. The top modal
// panel comes last, over a backdrop; the other modal panels up wait and are left out.
// Canvases fill the area the application's screen insets leave.
std::vector<UiNode> collect_ui(const engine::World& world, float screen_width, float screen_height, double seconds);

// What the pointer at `point` is over, top-most first.
struct UiHit {
    const UiNode* node = nullptr;     // the top-most image or button, or nothing
    engine::Object* button = nullptr; // its button when that can be pressed now
};
UiHit hit_test(const std::vector<UiNode>& nodes, engine::Vec2 point);

} // namespace window

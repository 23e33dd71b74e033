// Walking the canvases for drawing and hit-testing.
#include "window/ui/ui_tree.hpp"

#include "engine/object.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/modal.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace window {

namespace {

constexpr double pulse_period_s = 0.9;
constexpr float pulse_growth = 0.1f;

// Scales the box while its pivot point stays put. Box y runs downwards but pivot.y is measured up
// from the bottom edge, hence the subtraction. With left 100, right 300, pivot.x 0.5 and factor
// 1.1, x is 200 and the edges move to 90 and 310.
engine::LayoutBox scaled_about_pivot(const engine::Object& object, engine::LayoutBox box, float factor) {
    const auto* rect = object.get<engine::RectTransform>();
    const engine::Vec2 pivot = rect ? rect->pivot : engine::Vec2{0.5f, 0.5f};
    const float x = box.left + box.width() * pivot.x;
    const float y = box.bottom - box.height() * pivot.y;
    box.left = x + (box.left - x) * factor;
    box.right = x + (box.right - x) * factor;
    box.top = y + (box.top - y) * factor;
    box.bottom = y + (box.bottom - y) * factor;
    // Text size is computed from units, so without this the labels would keep their size inside a
    // growing box.
    box.units *= factor;
    return box;
}

class Collector {
public:
    Collector(const engine::LayoutBox& area, float width, float height, engine::Object* top_modal, double seconds)
        : area_(area), screen_(engine::screen_box(width, height)), top_modal_(top_modal), seconds_(seconds) {}

    void canvas(engine::Object& root) { visit(root, area_, nullptr, &nodes_); }
    // Call once, after the last canvas: it moves the list out. If the top modal yielded no nodes,
    // there is no backdrop and nothing is veiled.
    std::vector<UiNode> take() {
        if (top_modal_ && !modal_nodes_.empty()) {
            UiNode veil;
            veil.object = top_modal_;
            // Covers the whole screen, not just the inset area the canvases fill.
            veil.box = screen_;
            veil.blocks_pointer = true;
            veil.backdrop = true;
            // Marks the ordinary nodes before the backdrop and the panel are appended, so those
            // two stay unveiled.
            for (UiNode& node : nodes_)
                node.veiled = true;
            nodes_.push_back(veil);
            nodes_.insert(nodes_.end(), modal_nodes_.begin(), modal_nodes_.end());
        }
        return std::move(nodes_);
    }

private:
    // `out` is where this object's nodes go: the screen's list, the top modal panel's, or
    // nowhere for a modal panel that waits (its children are still walked, in case the top
    // one lies inside it).
    void visit(engine::Object& object, const engine::LayoutBox& parent, engine::Object* button_above, std::vector<UiNode>* out) {
        if (!object.active_in_hierarchy() || object.destroy_requested()) return;
        if (const auto* canvas = object.get<engine::Canvas>(); canvas && !canvas->enabled()) return;
        if (const auto* modal = object.get<engine::Modal>(); modal && modal->enabled())
            out = &object == top_modal_ ? &modal_nodes_ : nullptr;
        engine::LayoutBox box = engine::place_in(object, parent);
        if (const auto* animator = object.get<engine::Animator>()) {
            const float factor = animator_scale(*animator, seconds_);
            if (factor != 1.0f) box = scaled_about_pivot(object, box, factor);
        }
        const auto* button = object.get<engine::Button>();
        const auto* image = object.get<engine::Image>();
        UiNode node;
        node.object = &object;
        node.box = box;
        node.button_object = button && button->enabled() ? &object : button_above;
        node.blocks_pointer = (image && image->enabled() && image->blocks_pointer) || (button && button->enabled());
        if (image && image->enabled() && !image->runtime_sprite) node.control = sprite_look(image->sprite).control;
        if (out) out->push_back(node);
        for (engine::Object* child : object.children())
            visit(*child, box, node.button_object, out);
    }

    engine::LayoutBox area_;
    engine::LayoutBox screen_;
    engine::Object* top_modal_;
    double seconds_;
    std::vector<UiNode> nodes_;
    std::vector<UiNode> modal_nodes_;
};

} // namespace

float animator_scale(const engine::Animator& animator, double seconds) {
    if (!animator.is_active_and_enabled() || animator.controller.find("pulse") == std::string::npos) return 1.0f;
    // The phase runs from 0 to 1 over each period, and the cosine makes the growth start and end
    // at nothing. At 0.45 s the phase is 0.5, the cosine is -1 and the result is 1.1; at 0.9 s it
    // is back to 1.
    const double phase = std::fmod(seconds, pulse_period_s) / pulse_period_s;
    return 1.0f + pulse_growth * static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * phase));
}

std::vector<UiNode> collect_ui(const engine::World& world, float screen_width, float screen_height, double seconds) {
    const engine::LayoutBox area = engine::canvas_area(screen_width, screen_height, engine::layout_insets(world.app()));
    Collector collector(area, screen_width, screen_height, engine::top_modal(world), seconds);
    for (engine::Object* canvas : engine::canvases(world))
        collector.canvas(*canvas);
    return collector.take();
}

UiHit hit_test(const std::vector<UiNode>& nodes, engine::Vec2 point) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!it->blocks_pointer || !it->box.contains(point)) continue;
        UiHit hit;
        hit.node = &*it;
        if (it->button_object && engine::pressable(*it->button_object)) hit.button = it->button_object;
        return hit;
    }
    return {};
}

} // namespace window

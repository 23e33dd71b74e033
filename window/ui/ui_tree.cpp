// Walking the canvases for drawing and hit-testing.
#include "window/ui/ui_tree.hpp"

#include "engine/object.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace window {

namespace {

constexpr double pulse_period_s = 0.9;
constexpr float pulse_growth = 0.1f;

engine::LayoutBox scaled_about_pivot(const engine::Object& object, engine::LayoutBox box, float factor) {
    const auto* rect = object.get<engine::RectTransform>();
    const engine::Vec2 pivot = rect ? rect->pivot : engine::Vec2{0.5f, 0.5f};
    const float x = box.left + box.width() * pivot.x;
    const float y = box.bottom - box.height() * pivot.y;
    box.left = x + (box.left - x) * factor;
    box.right = x + (box.right - x) * factor;
    box.top = y + (box.top - y) * factor;
    box.bottom = y + (box.bottom - y) * factor;
    box.units *= factor;
    return box;
}

class Collector {
public:
    Collector(float width, float height, double seconds) : screen_(engine::screen_box(width, height)), seconds_(seconds) {}

    void canvas(engine::Object& root) { visit(root, screen_, nullptr); }
    std::vector<UiNode> take() { return std::move(nodes_); }

private:
    void visit(engine::Object& object, const engine::LayoutBox& parent, engine::Object* button_above) {
        if (!object.active_in_hierarchy() || object.destroy_requested()) return;
        if (const auto* canvas = object.get<engine::Canvas>(); canvas && !canvas->enabled()) return;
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
        node.blocks_pointer = (image && image->enabled()) || (button && button->enabled());
        if (image && image->enabled() && !image->runtime_sprite) node.control = sprite_look(image->sprite).control;
        nodes_.push_back(node);
        for (engine::Object* child : object.children())
            visit(*child, box, node.button_object);
    }

    engine::LayoutBox screen_;
    double seconds_;
    std::vector<UiNode> nodes_;
};

void find_canvases(engine::Object& object, std::vector<engine::Object*>& out) {
    if (object.get<engine::Canvas>()) {
        out.push_back(&object);
        return;
    }
    for (engine::Object* child : object.children())
        find_canvases(*child, out);
}

} // namespace

float animator_scale(const engine::Animator& animator, double seconds) {
    if (!animator.is_active_and_enabled() || animator.controller.find("pulse") == std::string::npos) return 1.0f;
    const double phase = std::fmod(seconds, pulse_period_s) / pulse_period_s;
    return 1.0f + pulse_growth * static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * phase));
}

std::vector<UiNode> collect_ui(const engine::World& world, float screen_width, float screen_height, double seconds) {
    std::vector<engine::Object*> canvases;
    for (engine::Object* root : world.roots())
        find_canvases(*root, canvases);
    std::stable_sort(canvases.begin(), canvases.end(), [](const engine::Object* a, const engine::Object* b) {
        return a->get<engine::Canvas>()->sort_order < b->get<engine::Canvas>()->sort_order;
    });
    Collector collector(screen_width, screen_height, seconds);
    for (engine::Object* canvas : canvases)
        collector.canvas(*canvas);
    return collector.take();
}

bool pressable(const engine::Object& object) {
    const auto* button = object.get<engine::Button>();
    return button && button->interactable && button->is_active_and_enabled() && engine::ui_visible(object);
}

UiHit hit_test(const std::vector<UiNode>& nodes, engine::Vec2 point) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!it->blocks_pointer || !it->box.contains(point)) continue;
        UiHit hit;
        hit.node = &*it;
        if (it->button_object && pressable(*it->button_object)) hit.button = it->button_object;
        return hit;
    }
    return {};
}

} // namespace window

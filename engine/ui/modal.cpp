// Which of the modal panels on screen is on top.
#include "engine/ui/modal.hpp"

#include "engine/component_fields.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <vector>

namespace engine {

void Modal::describe(ClassBuilder<Modal>& c) { c.field("priority", &Modal::priority); }

namespace {

void find_canvases(Object& object, std::vector<Object*>& out) {
    if (object.get<Canvas>()) {
        out.push_back(&object);
        return;
    }
    for (Object* child : object.children())
        find_canvases(*child, out);
}

// Walks in draw order (canvases by sort order, each object before its children) and keeps
// the last modal of the highest priority.
void visit(Object& object, Object*& best) {
    if (!object.active_in_hierarchy() || object.destroy_requested()) return;
    if (const auto* canvas = object.get<Canvas>(); canvas && !canvas->enabled()) return;
    if (const auto* modal = object.get<Modal>(); modal && modal->enabled()) {
        if (!best || modal->priority >= best->get<Modal>()->priority) best = &object;
    }
    for (Object* child : object.children())
        visit(*child, best);
}

} // namespace

Object* top_modal(const World& world) {
    std::vector<Object*> canvases;
    for (Object* root : world.roots())
        find_canvases(*root, canvases);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Object* a, const Object* b) { return a->get<Canvas>()->sort_order < b->get<Canvas>()->sort_order; });
    Object* best = nullptr;
    for (Object* canvas : canvases)
        visit(*canvas, best);
    return best;
}

} // namespace engine

// Which of the modal panels on screen is on top.
#include "engine/ui/modal.hpp"

#include "engine/component_fields.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/world.hpp"

namespace engine {

void Modal::describe(ClassBuilder<Modal>& c) { c.field("priority", &Modal::priority); }

namespace {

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
    Object* best = nullptr;
    for (Object* canvas : canvases(world))
        visit(*canvas, best);
    return best;
}

} // namespace engine

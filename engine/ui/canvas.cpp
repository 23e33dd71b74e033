// The designer fields of a canvas, and finding the canvases of a world.
#include "engine/ui/canvas.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"

#include <algorithm>
#include <optional>

namespace engine {

void Canvas::describe(ClassBuilder<Canvas>& c) { c.field("sort_order", &Canvas::sort_order); }

namespace {

struct CanvasSearch {
    std::optional<std::uint64_t> stamp; // the tree's stamp when `found` was searched
    std::vector<Object*> found;
};

void find_canvases(Object& object, std::vector<Object*>& out) {
    if (object.get<Canvas>()) {
        out.push_back(&object);
        return;
    }
    for (Object* child : object.children())
        find_canvases(*child, out);
}

} // namespace

std::vector<Object*> canvases(const World& world) {
    auto& search = world.app().class_wide<CanvasSearch>();
    if (search.stamp != world.tree_stamp()) {
        search.stamp = world.tree_stamp();
        search.found.clear();
        for (Object* root : world.roots())
            find_canvases(*root, search.found);
    }
    std::vector<Object*> sorted = search.found;
    // Sort orders are fields a game may change at any time, so the order is taken afresh.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Object* a, const Object* b) { return a->get<Canvas>()->sort_order < b->get<Canvas>()->sort_order; });
    return sorted;
}

} // namespace engine

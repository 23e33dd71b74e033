// The designer fields of a canvas.
#include "engine/ui/canvas.hpp"

#include "engine/component_fields.hpp"

namespace engine {

void Canvas::describe(ClassBuilder<Canvas>& c) { c.field("sort_order", &Canvas::sort_order); }

} // namespace engine

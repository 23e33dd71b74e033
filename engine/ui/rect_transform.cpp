// The designer fields of a UI object's rectangle.
#include "engine/ui/rect_transform.hpp"

#include "engine/component_fields.hpp"

namespace engine {

void RectTransform::describe(ClassBuilder<RectTransform>& c) {
    c.field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("offset", &RectTransform::offset)
        .field("size", &RectTransform::size)
        .field("text_align", &RectTransform::text_align);
}

} // namespace engine

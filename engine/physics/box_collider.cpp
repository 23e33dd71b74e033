// Box colliders refuse sides that make no box.
#include "engine/physics/box_collider.hpp"

#include "engine/component_fields.hpp"

#include <stdexcept>

namespace engine {

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
    c.field("is_trigger", &BoxCollider::is_trigger).field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

void BoxCollider::validate() const {
    if (size.x > 0 && size.y > 0 && size.z > 0) return;
    throw std::invalid_argument("the box's size must be above 0 on every side, not [" + std::to_string(size.x) + ", " +
                                std::to_string(size.y) + ", " + std::to_string(size.z) + "]");
}

} // namespace engine

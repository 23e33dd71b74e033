// Capsule colliders refuse a radius or height that makes no capsule.
#include "engine/physics/capsule_collider.hpp"

#include "engine/component_fields.hpp"

#include <stdexcept>

namespace engine {

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    c.field("is_trigger", &CapsuleCollider::is_trigger)
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::validate() const {
    if (!(radius > 0)) throw std::invalid_argument("the capsule's radius must be above 0, not " + std::to_string(radius));
    if (!(height >= 0)) throw std::invalid_argument("the capsule's height must be 0 or more, not " + std::to_string(height));
}

} // namespace engine

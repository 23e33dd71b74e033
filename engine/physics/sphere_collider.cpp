// Sphere colliders refuse a radius that makes no ball.
#include "engine/physics/sphere_collider.hpp"

#include "engine/component_fields.hpp"

#include <stdexcept>

namespace engine {

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
    c.field("is_trigger", &SphereCollider::is_trigger).field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}

void SphereCollider::validate() const {
    if (radius > 0) return;
    throw std::invalid_argument("the sphere's radius must be above 0, not " + std::to_string(radius));
}

} // namespace engine

// Sphere colliders refuse a radius that makes no ball.
#include "engine/physics/sphere_collider.hpp"

#include <stdexcept>

namespace engine {

void SphereCollider::validate() const {
    if (radius > 0) return;
    throw std::invalid_argument("the sphere's radius must be above 0, not " + std::to_string(radius));
}

} // namespace engine

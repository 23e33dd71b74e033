// Spread and ray picking for weapons.
#include "kit/weapons/aim.hpp"

#include "engine/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/random.hpp"

#include <cmath>

namespace kit {

// Supplies the geometry of a shot: a random direction within a cone, and the first hit on a ray
// that does not belong to the shooter, found by walking up each hit object's parents.
engine::Vec3 spread_direction(const engine::Vec3& forward, float spread_degrees, engine::Random& random) {
    const engine::Vec3 axis = glm::normalize(forward);
    if (spread_degrees <= 0) return axis;
    // Uniform over the cap's area, not over its angle, so shots do not bunch at the centre.
    const float cos_max = std::cos(glm::radians(std::min(spread_degrees, 180.0f)));
    // At a spread of 60 degrees cos_max is 0.5, so a draw of 0.5 gives 0.75, about 41 degrees off
    // the axis.
    const float cos_theta = 1 - random.value() * (1 - cos_max);
    const float sin_theta = std::sqrt(std::max(0.0f, 1 - cos_theta * cos_theta));
    const float phi = random.value() * glm::two_pi<float>();
    // Near the vertical, up is almost parallel to the axis and their cross product almost zero,
    // which could not be normalized.
    const engine::Vec3 helper = std::abs(axis.y) < 0.99f ? engine::vec3_up : engine::vec3_right;
    const engine::Vec3 side = glm::normalize(glm::cross(helper, axis));
    const engine::Vec3 lift = glm::cross(axis, side);
    return glm::normalize(axis * cos_theta + (side * std::cos(phi) + lift * std::sin(phi)) * sin_theta);
}

bool is_part_of(const engine::Object& object, const engine::Object& root) {
    for (const engine::Object* o = &object; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

std::optional<engine::RaycastHit> first_hit_apart_from(engine::Physics& physics, const engine::Object& shooter, const engine::Vec3& origin,
                                                       const engine::Vec3& direction, float range, engine::LayerMask mask) {
    // Takes hits in the order raycast_all returns them, so the result is the nearest only if that
    // order runs by distance.
    for (const engine::RaycastHit& hit : physics.raycast_all(origin, direction, range, mask, false))
        if (!is_part_of(hit.collider->object(), shooter)) return hit;
    return std::nullopt;
}

} // namespace kit

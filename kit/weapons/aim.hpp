// Where a shot goes: a direction inside a weapon's spread cone, and the first solid thing
// along a ray that is not part of whoever fired it.
#pragma once

#include "engine/math.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics.hpp"

#include <optional>

namespace engine {
class Object;
class Random;
} // namespace engine

namespace kit {

// Uniform over the cone of half-angle `spread_degrees` around `forward`; `forward` itself at 0.
engine::Vec3 spread_direction(const engine::Vec3& forward, float spread_degrees, engine::Random& random);

// Whether `object` is `root` or one of its descendants.
bool is_part_of(const engine::Object& object, const engine::Object& root);

std::optional<engine::RaycastHit> first_hit_apart_from(engine::Physics& physics, const engine::Object& shooter, const engine::Vec3& origin,
                                                       const engine::Vec3& direction, float range, engine::LayerMask mask);

} // namespace kit

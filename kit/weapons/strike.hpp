// Hands what a weapon struck to whatever takes hits there, or pushes a plain rigid body.
#pragma once

#include "kit/damageable.hpp"

namespace engine {
class Collider;
}

namespace kit {

enum class StrikeResult { nothing, damaged, pushed };

// `hit.hit_body` is filled from the collider when the caller left it empty; a push moves a
// non-kinematic body along `hit.direction` by an impulse of `hit.body_force`.
StrikeResult strike(engine::Collider& collider, Hit hit);

} // namespace kit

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

// A strike of `shooter`'s; when the shooter is the player, what it did to a live zombie or
// any other taker of hits (a hit, a headshot, a kill) goes into the player's feedback.
// Bodies already down earn no mark.
StrikeResult strike_by(engine::Object* shooter, engine::Collider& collider, const Hit& hit);

} // namespace kit

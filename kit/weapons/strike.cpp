// What a hit does to what it struck.
#include "kit/weapons/strike.hpp"

#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

namespace kit {

StrikeResult strike(engine::Collider& collider, Hit hit) {
    if (!hit.hit_body) hit.hit_body = collider.attached_rigidbody();
    if (Damageable* taker = find_damageable(collider.object())) {
        taker->take_hit(hit);
        return StrikeResult::damaged;
    }
    if (!hit.hit_body || hit.hit_body->is_kinematic || hit.body_force <= 0 || glm::length(hit.direction) < 1e-6f)
        return StrikeResult::nothing;
    hit.hit_body->add_impulse(glm::normalize(hit.direction) * hit.body_force);
    return StrikeResult::pushed;
}

} // namespace kit

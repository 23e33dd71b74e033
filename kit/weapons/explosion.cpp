// Blasts.
#include "kit/weapons/explosion.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "kit/damageable.hpp"
#include "kit/npc/noise.hpp"
#include "kit/weapons/aim.hpp"
#include "kit/weapons/positional_sound.hpp"
#include "kit/weapons/weapon_effects.hpp"

#include <algorithm>
#include <unordered_set>

namespace kit {

namespace {
// Deals a blast's damage and push to what lies in its radius. The free explode() gathers the
// overlapping colliders, drops those of the source and those obstructed() finds behind cover, then
// hits each damageable and pushes each rigid body at most once. The Explosion component wraps this
// with its effect, sound and noise, and goes off a single time.
bool obstructed(engine::Physics& physics, const engine::Vec3& centre, const engine::Collider& target, const ExplosionSettings& settings,
                const engine::Object* source) {
    if (settings.obstruction == engine::LayerMask::nothing()) return false;
    const engine::Vec3 to = target.transform().position() - centre;
    const float distance = glm::length(to);
    // A target at the centre has no direction to cast along, and dividing by its distance would
    // fail.
    if (distance < 1e-4f) return false;
    for (const engine::RaycastHit& hit : physics.raycast_all(centre, to / distance, distance, settings.obstruction, false)) {
        if (hit.collider == &target) return false;
        if (source && is_part_of(hit.collider->object(), *source)) continue;
        // Other colliders on the target's object or its children do not count as its cover.
        if (is_part_of(hit.collider->object(), target.object())) return false;
        return true;
    }
    return false;
}
} // namespace

ExplosionReport explode(engine::Application& app, const engine::Vec3& centre, const ExplosionSettings& settings,
                        const engine::Object* source, engine::ObjectRef attacker, bool by_player) {
    ExplosionReport report;
    if (settings.radius <= 0) return report;
    auto& physics = app.physics_world();
    // A body made of several colliders turns up several times in the overlap, and these sets keep
    // it to one hit and one push.
    std::unordered_set<const Damageable*> damaged;
    std::unordered_set<const engine::Rigidbody*> pushed;
    for (engine::Collider* collider : physics.overlap_sphere(centre, settings.radius, settings.mask, false)) {
        if (source && is_part_of(collider->object(), *source)) continue;
        if (obstructed(physics, centre, *collider, settings, source)) continue;
        const engine::Vec3 position = collider->transform().position();
        const float distance = engine::distance(position, centre);
        engine::Rigidbody* body = collider->attached_rigidbody();
        // Falls off evenly to the edge: damage 100 and radius 5 give 60 at distance 2. A large
        // collider can reach into the sphere while its position lies outside, and the clamp then
        // makes the amount 0.
        const float amount = settings.damage * std::clamp(1 - distance / settings.radius, 0.0f, 1.0f);
        Damageable* taker = find_damageable(collider->object());
        // The insertion comes last, so a collider too far out for least_damage does not use up the
        // hit that a nearer one of the same target may still earn.
        if (taker && amount >= settings.least_damage && damaged.insert(taker).second) {
            const engine::Vec3 direction = distance > 1e-4f ? (position - centre) / distance : engine::vec3_up;
            taker->take_hit({.damage = amount,
                             .direction = direction,
                             .attacker_position = centre,
                             .attacker = attacker,
                             .is_player = by_player,
                             .is_explosion = true,
                             .hit_body = body,
                             .body_force = settings.force});
            ++report.damaged;
        }
        if (body && !body->is_kinematic && pushed.insert(body).second) {
            // Scaling by mass cancels the division by mass in an impulse, so light and heavy
            // bodies at the same spot gain the same speed.
            body->add_explosion_force(settings.force * body->mass, centre, settings.radius, settings.upward_lift,
                                      engine::ForceMode::impulse);
            ++report.pushed;
        }
    }
    return report;
}

void Explosion::describe(engine::ClassBuilder<Explosion>& c) {
    c.field("radius", &Explosion::radius)
        .field("damage", &Explosion::damage)
        .field("blastForce", &Explosion::blastForce)
        .field("upwardLift", &Explosion::upwardLift)
        .field("blastMask", &Explosion::blastMask)
        .field("obstructionMask", &Explosion::obstructionMask)
        .field("effect", &Explosion::effect)
        .field("clip", &Explosion::clip)
        .field("explodeOnStart", &Explosion::explodeOnStart)
        .field("destroyAfter", &Explosion::destroyAfter);
    c.operation("explode", &Explosion::explode_operation);
}

void Explosion::start() {
    if (explodeOnStart) explode();
}

ExplosionReport Explosion::explode() {
    if (exploded_) return {};
    // Set before anything else happens, so a further call, even one set off by this blast, returns
    // an empty report.
    exploded_ = true;
    const engine::Vec3 centre = transform().position();
    if (WeaponEffects* effects = WeaponEffects::find(app()); effects && !effect.empty()) effects->play(effect, centre);
    play_clip_at_point(app(), clip, centre);
    // Heard well beyond the damage: a radius of 5 makes noise out to 15.
    make_noise(app(), centre, radius * 3);
    const ExplosionSettings settings{.radius = radius,
                                     .damage = damage,
                                     .force = blastForce,
                                     .upward_lift = upwardLift,
                                     .mask = blastMask,
                                     .obstruction = obstructionMask};
    // Passing its own object as the source keeps the exploding thing from being hit by its blast
    // or shielding others from it.
    const ExplosionReport report = kit::explode(app(), centre, settings, &object());
    // A negative destroyAfter keeps the object in the scene, while 0 asks for its removal without
    // delay.
    if (destroyAfter >= 0) app().world().destroy(object(), destroyAfter);
    return report;
}

} // namespace kit

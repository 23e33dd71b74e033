// Projectiles that stick in what they hit.
#include "kit/weapons/stuck_projectile.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/weapons/aim.hpp"
#include "kit/weapons/object_pool.hpp"
#include "kit/weapons/strike.hpp"
#include "kit/weapons/weapon_effects.hpp"

namespace kit {

namespace {
// Moves a projectile by its own arithmetic and raycasts while its body is kinematic, and leaves it
// to the physics engine only once released. A launch makes it flying, a hit makes it stuck and a
// release makes it falling; a flight that runs out of time returns it to idle. It leaves through
// the object pool when the pool holds it and is destroyed otherwise. Releasing a whole hierarchy
// gathers its projectiles first and then frees those that are stuck.
void collect(engine::Object& object, std::vector<StuckProjectile*>& found) {
    for (auto* projectile : object.get_all<StuckProjectile>())
        found.push_back(projectile);
    for (engine::Object* child : object.children())
        collect(*child, found);
}
} // namespace

void StuckProjectile::describe(engine::ClassBuilder<StuckProjectile>& c) {
    c.field("gravityScale", &StuckProjectile::gravityScale)
        .field("maxFlightTime", &StuckProjectile::maxFlightTime)
        .field("stayTime", &StuckProjectile::stayTime)
        .field("releasedTag", &StuckProjectile::releasedTag);
    c.operation("release", &StuckProjectile::release);
}

void StuckProjectile::awake() {
    // Kept because release changes the tag; launch puts this one back when the instance is used
    // again.
    launch_tag_ = object().tag();
    // Its own body, so that once parented it is not merged into the body of what it hit.
    if (!object().get<engine::Rigidbody>()) object().add<engine::Rigidbody>();
    set_solid(false);
}

void StuckProjectile::set_solid(bool solid) {
    if (auto* body = object().get<engine::Rigidbody>()) {
        body->set_kinematic(!solid);
        body->use_gravity = solid;
    }
    for (auto* collider : object().get_all<engine::Collider>())
        collider->is_trigger = !solid;
}

// Undoes whatever an earlier use left behind: parent, tag and solidity. The object must already
// stand at its starting point, since that position is recorded here and later given to the target
// as the attacker's.
void StuckProjectile::launch(const engine::Vec3& velocity, engine::Object& shooter, float damage, float force, engine::LayerMask mask) {
    if (object().parent()) object().set_parent(nullptr);
    object().set_tag(launch_tag_);
    set_solid(false);
    state_ = State::flying;
    velocity_ = velocity;
    launched_from_ = transform().position();
    launched_at_ = app().time().time();
    shooter_ = shooter.ref();
    damage_ = damage;
    force_ = force;
    mask_ = mask;
    if (glm::length(velocity) > 1e-6f) transform().set_rotation(engine::look_rotation(velocity));
}

void StuckProjectile::physics_step() {
    if (state_ != State::flying) return;
    const float dt = app().time().delta_time();
    auto& physics = app().physics_world();
    if (maxFlightTime > 0 && app().time().time() - launched_at_ > maxFlightTime) {
        // Leaving the flying state keeps later physics steps from asking for removal again.
        state_ = State::idle;
        go_away_after(0);
        return;
    }
    velocity_ += physics.gravity() * gravityScale * dt;
    const engine::Vec3 from = transform().position();
    // The ray spans just this step's travel: at speed 50 and a step of 0.02 s it is 1 unit long,
    // so something thin between the two positions is still met.
    const engine::Vec3 step = velocity_ * dt;
    const float length = glm::length(step);
    // Too short to give a direction by division; the velocity is kept, so gravity can still build
    // it up over later steps.
    if (length < 1e-6f) return;
    const engine::Vec3 direction = step / length;
    // All hits are fetched because those on the projectile itself or its shooter are passed over.
    // The first one left is taken, which counts on the hits coming nearest first.
    for (const engine::RaycastHit& hit : physics.raycast_all(from, direction, length, mask_, false)) {
        const engine::Object& struck = hit.collider->object();
        if (is_part_of(struck, object()) || (shooter_ && is_part_of(struck, *shooter_))) continue;
        stick(hit, direction);
        return;
    }
    transform().set_position(from + step);
    transform().set_rotation(engine::look_rotation(velocity_));
}

void StuckProjectile::stick(const engine::RaycastHit& hit, const engine::Vec3& direction) {
    state_ = State::stuck;
    transform().set_position(hit.point);
    engine::Object& struck = hit.collider->object();
    // Copied before the strike, so the impact effect goes by the tag the object had on contact
    // even if the blow changes it.
    const std::string surface = struck.tag();
    const bool by_player = shooter_ && shooter_->get<FPSPlayer>();
    strike_by(shooter_.get(), *hit.collider,
              {.damage = damage_,
               .direction = direction,
               .attacker_position = launched_from_,
               .attacker = shooter_,
               .is_player = by_player,
               .hit_body = hit.rigidbody(),
               .body_force = force_});
    if (WeaponEffects* effects = WeaponEffects::find(app())) effects->impact(hit.point, hit.normal, surface);
    // The strike may have switched the struck object off or marked it for removal; riding
    // along with it then would make the projectile vanish with it.
    if (struck.active_in_hierarchy() && !struck.destroy_requested()) object().set_parent(&struck, true);
    if (stayTime > 0) go_away_after(stayTime);
}

// Acts only on a stuck projectile, so a second call does nothing. In the falling state
// physics_step no longer moves it, and the solid body falls by itself.
void StuckProjectile::release() {
    if (state_ != State::stuck) return;
    object().set_parent(nullptr, true);
    set_solid(true);
    object().set_tag(releasedTag);
    state_ = State::falling;
}

void StuckProjectile::go_away_after(double seconds) {
    ObjectPool* pool = ObjectPool::find(app());
    if (pool && pool->holds(object()))
        pool->give_back_after(object(), seconds);
    else
        app().world().destroy(object(), seconds);
}

int release_stuck_projectiles(engine::Object& root) {
    // Collected before any release, because releasing detaches objects and would change the child
    // lists while they are being walked.
    std::vector<StuckProjectile*> found;
    collect(root, found);
    int released = 0;
    for (StuckProjectile* projectile : found) {
        if (!projectile->stuck()) continue;
        projectile->release();
        ++released;
    }
    return released;
}

} // namespace kit

// The physics world's public face: every call goes to the Bullet backend.
#include "engine/physics/physics.hpp"

#include "engine/physics/bullet_world.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

// Forwards stepping, event delivery, queries and gravity to the one BulletWorld that Physics owns.
// Two answers come from the colliders instead: whether a pair is ignored, and a hit's rigid body,
// which is null when the hit has no collider.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attached_rigidbody() : nullptr; }

Physics::Physics(Application& app) : world_(std::make_unique<physics_detail::BulletWorld>(app)) {}

// Defaulted here because unique_ptr needs the complete BulletWorld type to delete it, and the
// header only declares it.
Physics::~Physics() = default;

void Physics::step(float seconds) { world_->step(seconds); }

// Separate from step(), which it follows, so the step's overlaps are settled before components
// hear of them.
void Physics::deliver_trigger_events(World& world) { world_->deliver(world); }

std::optional<RaycastHit> Physics::raycast(const Vec3& origin, const Vec3& direction, float max_distance, LayerMask mask,
                                           bool include_triggers) {
    // The distance goes on unchanged, including the infinity that is its default.
    return world_->raycast(origin, direction, max_distance, mask, include_triggers);
}

std::vector<RaycastHit> Physics::raycast_all(const Vec3& origin, const Vec3& direction, float max_distance, LayerMask mask,
                                             bool include_triggers) {
    return world_->raycast_all(origin, direction, max_distance, mask, include_triggers);
}

std::optional<RaycastHit> Physics::sphere_cast(const Vec3& origin, float radius, const Vec3& direction, float max_distance, LayerMask mask,
                                               bool include_triggers) {
    return world_->sphere_cast(origin, radius, direction, max_distance, mask, include_triggers);
}

std::vector<Collider*> Physics::overlap_sphere(const Vec3& center, float radius, LayerMask mask, bool include_triggers) {
    return world_->overlap_sphere(center, radius, mask, include_triggers);
}

// Passing false for ignore restores the pair.
void Physics::ignore_collision(Collider& a, Collider& b, bool ignore) { world_->ignore(a, b, ignore); }

// Asking one side is enough: both colliders of an ignored pair list each other, so the order of a
// and b does not matter.
bool Physics::is_collision_ignored(const Collider& a, const Collider& b) const { return a.is_collision_ignored_with(b); }

Vec3 Physics::gravity() const { return world_->gravity(); }

void Physics::set_gravity(const Vec3& gravity) { world_->set_gravity(gravity); }

// Call it before a query when objects have moved since the last step; otherwise a ray still meets
// them at their old places.
void Physics::sync_transforms() { world_->sync_transforms(); }

std::vector<StaticGeometry> Physics::static_geometry(LayerMask mask) { return world_->static_geometry(mask); }

std::uint64_t Physics::step_count() const { return world_->step_count(); }

} // namespace engine

// The physics world of an application, on Bullet: fixed steps, trigger events and the
// queries game code asks (rays, sphere casts, overlaps), with no Bullet type in sight.
//
// Trigger events, per physics step, for each pair of a trigger collider and another
// collider that overlap: enter in the first step they overlap, stay in every later step,
// exit in the first step they no longer do. Events are delivered after the step: exits,
// then enters, then stays, each in the order the colliders joined the world. A pair needs
// one side with a rigid body (dynamic or kinematic); two triggers never make a pair, nor do
// two colliders of one rigid body. A collider that leaves the world (switched off, its
// object deactivated or destroyed) ends its pairs at once with an exit to the side that
// stays. Each event reaches every enabled component of the trigger's object and of the
// other collider's object, and of their rigid bodies' objects when those are parents; the
// trigger's side is told the other collider, the other side the trigger. Ignored pairs make
// no events, and objects torn down with their scene send no exits.
#pragma once

#include "engine/application.hpp"
#include "engine/math.hpp"
#include "engine/physics/layer_mask.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;

namespace physics_detail {
class BulletWorld;
}

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Rigidbody* rigidbody() const;
};

// A static collider's shape in world space, for building navigation: boxes and meshes as
// they are, spheres and capsules as their bounding boxes. Triangles wind counter-clockwise
// seen from outside.
struct StaticGeometry {
    const Collider* collider = nullptr;
    std::vector<Vec3> vertices;
    std::vector<int> indices; // three per triangle
};

class Physics : public PhysicsSystem {
public:
    static constexpr float unlimited = std::numeric_limits<float>::infinity();

    explicit Physics(Application& app);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    void step(float seconds) override;
    void deliver_trigger_events(World& world) override;

    // Queries see colliders where they were at the last physics step, plus those that joined
    // since; sync_transforms() brings moved objects in first. Triggers are hit unless
    // include_triggers is false.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float max_distance = unlimited,
                                      LayerMask mask = LayerMask::everything(), bool include_triggers = true);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> raycast_all(const Vec3& origin, const Vec3& direction, float max_distance = unlimited,
                                        LayerMask mask = LayerMask::everything(), bool include_triggers = true);
    // The first collider a sphere of `radius` meets moving from `origin` along `direction`.
    std::optional<RaycastHit> sphere_cast(const Vec3& origin, float radius, const Vec3& direction, float max_distance = unlimited,
                                          LayerMask mask = LayerMask::everything(), bool include_triggers = true);
    // Colliders touching or inside the sphere, in the order they joined the world.
    std::vector<Collider*> overlap_sphere(const Vec3& center, float radius, LayerMask mask = LayerMask::everything(),
                                          bool include_triggers = true);

    // Stops (or restores) contacts and trigger events between two colliders; it lasts
    // until one of them is destroyed.
    void ignore_collision(Collider& a, Collider& b, bool ignore = true);
    bool is_collision_ignored(const Collider& a, const Collider& b) const;

    Vec3 gravity() const;
    void set_gravity(const Vec3& gravity);
    void sync_transforms();

    // The static, solid colliders of the world on `mask`, in the order they joined.
    std::vector<StaticGeometry> static_geometry(LayerMask mask = LayerMask::everything());

    std::uint64_t step_count() const;

    // For the engine's colliders and rigid bodies.
    physics_detail::BulletWorld& backend() { return *world_; }

private:
    std::unique_ptr<physics_detail::BulletWorld> world_;
};

} // namespace engine

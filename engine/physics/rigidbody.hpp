// A rigid body: moves the colliders of its object and of its children (those without a
// body of their own) as one. Dynamic bodies are moved by physics and write their pose to
// the object's transform after each physics step; kinematic ones follow the transform.
#pragma once

#include "engine/object.hpp"

#include <optional>

namespace engine {

namespace physics_detail {
class BulletWorld;
struct BodyEntry;
} // namespace physics_detail

// How add_force reads its vector: a force (newtons, over one physics step), an
// acceleration, an impulse (applied at once) or a change of velocity.
enum class ForceMode { force, acceleration, impulse, velocity_change };

class Rigidbody : public Component {
public:
    static constexpr std::string_view type_name = "Rigidbody";
    static void describe(ClassBuilder<Rigidbody>& c);

    // Changes to these take effect at the next physics step.
    float mass = 1;
    float drag = 0;
    float angular_drag = 0.05f;
    bool use_gravity = true;
    // A kinematic body follows its transform and pushes dynamic ones; switching back to
    // dynamic starts it at rest.
    bool is_kinematic = false;

    void set_kinematic(bool kinematic) { is_kinematic = kinematic; }

    Vec3 velocity() const;
    void set_velocity(const Vec3& velocity);
    Vec3 angular_velocity() const; // radians per second
    void set_angular_velocity(const Vec3& velocity);

    // Pushes through the centre of mass; forces and impulses act at the next physics step.
    void add_force(const Vec3& force, ForceMode mode = ForceMode::force);
    void add_impulse(const Vec3& impulse) { add_force(impulse, ForceMode::impulse); }
    void add_torque(const Vec3& torque);
    // A push away from `position` that falls off linearly to nothing at `radius` (a radius
    // of 0 pushes at full force everywhere). The direction is taken from a point
    // `upwards_modifier` below the explosion, which lifts what it pushes.
    void add_explosion_force(float force, const Vec3& position, float radius, float upwards_modifier = 0,
                             ForceMode mode = ForceMode::force);

    Vec3 world_center_of_mass() const;
    bool is_sleeping() const;
    void sleep();
    void wake_up();
    bool in_physics_world() const { return entry_ != nullptr; }

    void on_enable() override;
    void on_disable() override;

private:
    friend class physics_detail::BulletWorld;
    physics_detail::BodyEntry* entry_ = nullptr;
    Vec3 velocity_{0, 0, 0}; // kept while out of the physics world
    Vec3 angular_velocity_{0, 0, 0};
};

} // namespace engine

// Rigid bodies: their state lives in the physics world while they are in it.
#include "engine/physics/rigidbody.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/physics/bullet_world.hpp"

namespace engine {

void Rigidbody::describe(ClassBuilder<Rigidbody>& c) {
    c.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angular_drag", &Rigidbody::angular_drag)
        .field("use_gravity", &Rigidbody::use_gravity)
        .field("is_kinematic", &Rigidbody::is_kinematic);
}

// Joins the body to the physics world and forwards to it while it is there. While entry_ is set,
// velocities are read and written through the entry's owner; otherwise the two members hold them.
// Forces, impulses and torques are only added up in the entry, for the next physics step to use.
void Rigidbody::on_enable() { app().physics_world().backend().join(*this); }

void Rigidbody::on_disable() {
    if (entry_) entry_->owner->leave(*this);
}

Vec3 Rigidbody::velocity() const { return entry_ ? entry_->owner->velocity(*entry_) : velocity_; }

void Rigidbody::set_velocity(const Vec3& velocity) {
    if (entry_)
        entry_->owner->set_velocity(*entry_, velocity);
    else
        velocity_ = velocity;
}

Vec3 Rigidbody::angular_velocity() const { return entry_ ? entry_->owner->angular_velocity(*entry_) : angular_velocity_; }

void Rigidbody::set_angular_velocity(const Vec3& velocity) {
    if (entry_)
        entry_->owner->set_angular_velocity(*entry_, velocity);
    else
        angular_velocity_ = velocity;
}

void Rigidbody::add_force(const Vec3& force, ForceMode mode) {
    if (!entry_ || is_kinematic) return;
    switch (mode) {
    case ForceMode::force:
        entry_->force += force;
        break;
    case ForceMode::acceleration:
        entry_->force += force * mass;
        break;
    case ForceMode::impulse:
        entry_->impulse += force;
        break;
    case ForceMode::velocity_change:
        entry_->impulse += force * mass;
        break;
    }
    entry_->owner->note_pushed(*entry_);
}

void Rigidbody::add_torque(const Vec3& torque) {
    if (!entry_ || is_kinematic) return;
    entry_->torque += torque;
    entry_->owner->note_pushed(*entry_);
}

void Rigidbody::add_explosion_force(float force, const Vec3& position, float radius, float upwards_modifier, ForceMode mode) {
    if (!entry_ || is_kinematic) return;
    const Vec3 center = world_center_of_mass();
    const float distance = engine::distance(center, position);
    if (radius > 0 && distance > radius) return;
    // With a radius of 10, a body 4 away gets 0.6 of the force. The test for a radius above 0 also
    // avoids a division by zero.
    const float falloff = radius > 0 ? 1 - distance / radius : 1;
    // Only the direction uses the lowered point; the falloff above keeps the true distance.
    Vec3 direction = center - (position - Vec3(0, upwards_modifier, 0));
    const float length = glm::length(direction);
    // A body right at that point has no direction to normalize, so it is pushed straight up.
    direction = length > 1e-6f ? direction / length : vec3_up;
    add_force(direction * (force * falloff), mode);
}

Vec3 Rigidbody::world_center_of_mass() const { return entry_ ? entry_->owner->center_of_mass(*entry_) : transform().position(); }

bool Rigidbody::is_sleeping() const { return entry_ && entry_->owner->sleeping(*entry_); }

void Rigidbody::sleep() {
    if (entry_) entry_->owner->set_sleeping(*entry_, true);
}

void Rigidbody::wake_up() {
    if (entry_) entry_->owner->set_sleeping(*entry_, false);
}

} // namespace engine

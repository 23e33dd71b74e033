// Joints join the physics world while enabled; their bend is measured from the transforms.
#include "engine/physics/joint.hpp"

#include "engine/application.hpp"
#include "engine/physics/bullet_world.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Measures how far a joint has moved from its rest pose, using transforms alone. take_rest_pose()
// stores the anchor and rotation in the connected object's frame; anchor_gap() and bend() carry
// them back through that object's current pose, and the twist and swing angles are read from
// bend(). Until a rest pose is taken, the gap is 0 and the bend is the identity.
Vec3 unit_or_up(const Vec3& v) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : vec3_up;
}

// Brings an angle into (-180, 180]: 270 becomes -90, and -180 becomes 180.
float wrapped_degrees(float radians) {
    float degrees = glm::degrees(radians);
    while (degrees > 180)
        degrees -= 360;
    while (degrees <= -180)
        degrees += 360;
    return degrees;
}

} // namespace

void Joint::on_enable() { app().physics_world().backend().join(*this); }

void Joint::on_disable() {
    if (entry_) entry_->owner->leave(*this);
}

Joint::Rest Joint::connected_pose() const {
    if (const Object* other = connected_body.get()) return {other->transform().position(), other->transform().rotation()};
    return {};
}

Vec3 Joint::anchor_offset() const {
    // Only the rotation is undone, so the object's scale stays in the offset.
    return glm::inverse(transform().rotation()) * (transform().transform_point(anchor) - transform().position());
}

void Joint::take_rest_pose() {
    const Rest connected = connected_pose();
    const Quat inverse = glm::inverse(connected.rotation);
    rest_ = Rest{inverse * (transform().transform_point(anchor) - connected.offset), inverse * transform().rotation()};
}

float Joint::anchor_gap() const {
    if (!rest_) return 0;
    const Rest connected = connected_pose();
    const Vec3 held_at = connected.offset + connected.rotation * rest_->offset;
    return glm::length(transform().transform_point(anchor) - held_at);
}

Quat Joint::bend() const {
    if (!rest_) return {1, 0, 0, 0};
    // The rest rotation follows the connected object, so turning both together leaves no bend.
    const Quat at_rest = connected_pose().rotation * rest_->rotation;
    return glm::normalize(glm::inverse(at_rest) * transform().rotation());
}

float Joint::twist_degrees() const {
    const Quat q = bend();
    // The vector part along the axis is the sine of half the twist and w its cosine, hence the
    // doubling: a 30 degree turn gives 15 from atan2.
    const float along = glm::dot(Vec3(q.x, q.y, q.z), unit_or_up(axis));
    return wrapped_degrees(2 * std::atan2(along, q.w));
}

float Joint::swing_degrees() const {
    const Vec3 a = unit_or_up(axis);
    // Rounding can push the dot product just past 1, where acos gives NaN.
    return glm::degrees(std::acos(std::clamp(glm::dot(a, bend() * a), -1.0f, 1.0f)));
}

} // namespace engine

// Joints in the Bullet world: hinge and cone-twist constraints between the joint's body and
// its connected one, rebuilt whenever one of those bodies is.
#include "engine/physics/bullet_world.hpp"

#include "engine/log.hpp"
#include "engine/physics/bullet_convert.hpp"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

// The turn that carries unit vector `from` onto unit vector `to`.
Quat turn_between(const Vec3& from, const Vec3& to) {
    const float cosine = glm::dot(from, to);
    if (cosine < -0.9999f) {
        // Opposite: half a turn about any axis across `from`.
        Vec3 across = glm::cross(from, vec3_right);
        if (glm::length(across) < 1e-3f) across = glm::cross(from, vec3_up);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(across));
    }
    const Vec3 c = glm::cross(from, to);
    return glm::normalize(Quat(1 + cosine, c.x, c.y, c.z));
}

// Bullet turns a hinge about its frames' z axis and twists a cone about their x axis.
Quat frame_basis(const Joint::Limits& limits, const Vec3& axis) {
    const float length = glm::length(axis);
    const Vec3 unit = length > 1e-6f ? axis / length : vec3_up;
    const Vec3 bullet_axis = limits.kind == Joint::Limits::Kind::hinge ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
    return turn_between(bullet_axis, unit);
}

btTransform frame(const Quat& rotation, const Vec3& origin) { return btTransform(to_bt(rotation), to_bt(origin)); }

std::unique_ptr<btTypedConstraint> make_constraint(const Joint::Limits& limits, btRigidBody& a, btRigidBody& b, const btTransform& in_a,
                                                   const btTransform& in_b) {
    if (limits.kind == Joint::Limits::Kind::hinge) {
        auto hinge = std::make_unique<btHingeConstraint>(a, b, in_a, in_b);
        // Bullet measures the turn of the first body against the second: the joint's own turn is its opposite.
        hinge->setLimit(glm::radians(-limits.high), glm::radians(-limits.low));
        return hinge;
    }
    auto cone = std::make_unique<btConeTwistConstraint>(a, b, in_a, in_b);
    const float swing = glm::radians(std::max(limits.swing, 0.0f));
    cone->setLimit(swing, swing, glm::radians(std::max(limits.twist, 0.0f)));
    return cone;
}

} // namespace

void BulletWorld::join(Joint& joint) {
    if (joint.entry_) return;
    auto entry = std::make_unique<JointEntry>();
    entry->owner = this;
    entry->joint = &joint;
    joint.entry_ = entry.get();
    joints_.push_back(std::move(entry));
    structure_dirty_ = true;
}

void BulletWorld::leave(Joint& joint) {
    JointEntry* entry = joint.entry_;
    if (!entry) return;
    joint.entry_ = nullptr;
    unhook(*entry);
    std::erase_if(joints_, [&](const auto& owned) { return owned.get() == entry; });
}

void BulletWorld::unhook(JointEntry& entry) {
    if (entry.constraint) world_.removeConstraint(entry.constraint.get());
    entry.constraint.reset();
    entry.own = entry.connected = nullptr;
}

void BulletWorld::release_joints(BodyEntry& body) {
    for (auto& entry : joints_)
        if (entry->constraint && (entry->own == &body || entry->connected == &body)) {
            unhook(*entry);
            structure_dirty_ = true;
        }
}

void BulletWorld::build_joints() {
    for (auto& entry : joints_)
        if (!entry->constraint) build(*entry);
}

void BulletWorld::report(JointEntry& entry, const std::string& problem) {
    if (std::exchange(entry.reported, true)) return;
    const Joint& joint = *entry.joint;
    app_.log().error(std::string(joint.component_class().name) + " on \"" + joint.object().path() + "\" " + problem);
}

void BulletWorld::build(JointEntry& entry) {
    Joint& joint = *entry.joint;
    Rigidbody* own = joint.object().get<Rigidbody>();
    if (!own) return report(entry, "needs a Rigidbody on its own object");
    Object* other = joint.connected_body.get();
    if (other == &joint.object())
        return report(entry, "is connected to its own object; connect it to another body, or to none for the world");
    Rigidbody* connected = other ? other->get<Rigidbody>() : nullptr;
    if (other && !connected) return report(entry, "is connected to \"" + other->path() + "\", which has no Rigidbody");

    // A body out of the world (switched off, or not yet built) leaves the joint waiting.
    BodyEntry* b = own->entry_;
    BodyEntry* a = connected ? connected->entry_ : nullptr;
    if (!b || !b->body || b->retired || (connected && (!a || !a->body || a->retired))) return;
    if (!joint.rest_) joint.take_rest_pose();
    // Between bodies that only follow their transforms there is nothing to hold.
    if (b->motion != Motion::dynamic && !(a && a->motion == Motion::dynamic)) return;

    const Joint::Limits limits = joint.limits();
    const Quat basis = frame_basis(limits, joint.axis);
    const Joint::Rest& rest = *joint.rest_;
    const btTransform in_b = frame(basis, joint.anchor_offset() - b->center_of_mass);
    const btTransform in_a = frame(rest.rotation * basis, rest.offset - (a ? a->center_of_mass : Vec3(0)));
    btRigidBody& body_a = a ? *a->body : btTypedConstraint::getFixedBody();
    entry.constraint = make_constraint(limits, body_a, *b->body, in_a, in_b);
    // The world's fixed body is shared: it keeps no list of what is joined to it.
    world_.addConstraint(entry.constraint.get(), a && !joint.enable_collision);
    wake(*b);
    if (a) wake(*a);
    entry.own = b;
    entry.connected = a;
}

} // namespace engine::physics_detail

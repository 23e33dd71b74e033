// Joins the rigid body of its object to another one (or to the world) at an anchor, so
// the two move as one within the joint's limits. The base of the hinge and the cone-twist
// joint: what both keep, and how far a joint has been bent, measured from the transforms.
//
// The pose the two bodies are in when the joint first finds both in the physics world is
// its rest pose; limits are angles away from it. The joint holds only while at least one
// of the bodies is moved by physics, and waits while a body it needs is out of the world.
#pragma once

#include "engine/object.hpp"
#include "engine/object_ref.hpp"

#include <optional>

namespace engine {

namespace physics_detail {
class BulletWorld;
struct JointEntry;
} // namespace physics_detail

class Joint : public Component {
public:
    ObjectRef connected_body;      // an object with a Rigidbody; none joins to the world
    Vec3 anchor{0, 0, 0};          // where the joint is, in this object's space
    Vec3 axis{0, 1, 0};            // the hinge's axis, or the axis a cone-twist joint twists about, in this object's space
    bool enable_collision = false; // whether the two joined bodies may still collide

    // The joint's kind and its limits in degrees, for the physics world.
    struct Limits {
        enum class Kind { hinge, cone_twist } kind = Kind::hinge;
        float low = 0, high = 0;    // hinge: turn about the axis
        float swing = 0, twist = 0; // cone-twist: the cone's half angle, and the twist either way
    };
    virtual Limits limits() const = 0;

    // The rest pose has been taken (the joint found both its bodies once).
    bool has_rest_pose() const { return rest_.has_value(); }
    // Units between the anchor on this body and the place it had on the connected body at rest.
    float anchor_gap() const;
    // This object's rotation away from its rest pose on the connected body, in this object's space.
    Quat bend() const;
    // The parts of bend(): the turn about the axis, right-handed, and how far the axis has tilted, in degrees.
    float twist_degrees() const;
    float swing_degrees() const;

    void on_enable() override;
    void on_disable() override;

protected:
    template <class T> static void describe_joint(ClassBuilder<T>& c) {
        c.field("connected_body", &Joint::connected_body)
            .field("anchor", &Joint::anchor)
            .field("axis", &Joint::axis)
            .field("enable_collision", &Joint::enable_collision);
    }

private:
    friend class physics_detail::BulletWorld;
    // Where the anchor and this object's rotation sat at rest, in the connected object's space
    // (position offset and rotation from its pose, unscaled), or in the world's without one.
    struct Rest {
        Vec3 offset{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
    };
    void take_rest_pose();
    Vec3 anchor_offset() const;  // the anchor from this object's position, in its axes, scaled
    Rest connected_pose() const; // the connected object's position and rotation, or the world's origin

    std::optional<Rest> rest_;
    physics_detail::JointEntry* entry_ = nullptr;
};

} // namespace engine

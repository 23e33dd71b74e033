// A hinge: the joined body turns only about the joint's axis, between two limits.
#pragma once

#include "engine/physics/joint.hpp"

namespace engine {

class HingeJoint : public Joint {
public:
    static constexpr std::string_view type_name = "HingeJoint";
    static void describe(ClassBuilder<HingeJoint>& c);

    // Degrees about the axis, right-handed, from the rest pose.
    float low_limit = -45;
    float high_limit = 45;

    Limits limits() const override { return {Limits::Kind::hinge, low_limit, high_limit, 0, 0}; }
    float angle() const { return twist_degrees(); }
};

} // namespace engine

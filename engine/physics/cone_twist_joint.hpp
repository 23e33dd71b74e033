// A ball joint with a cone: the joint's axis may tilt up to the swing limit every way and
// the body may twist about it up to the twist limit either way (shoulders, hips, necks).
#pragma once

#include "engine/physics/joint.hpp"

namespace engine {

class ConeTwistJoint : public Joint {
public:
    static constexpr std::string_view type_name = "ConeTwistJoint";
    static void describe(ClassBuilder<ConeTwistJoint>& c);

    float swing_limit = 45; // degrees
    float twist_limit = 20; // degrees

    Limits limits() const override { return {Limits::Kind::cone_twist, 0, 0, swing_limit, twist_limit}; }
};

} // namespace engine

// The designer fields of a cone-twist joint.
#include "engine/physics/cone_twist_joint.hpp"

#include "engine/component_fields.hpp"

namespace engine {

void ConeTwistJoint::describe(ClassBuilder<ConeTwistJoint>& c) {
    describe_joint(c);
    c.field("swing_limit", &ConeTwistJoint::swing_limit).field("twist_limit", &ConeTwistJoint::twist_limit);
}

} // namespace engine

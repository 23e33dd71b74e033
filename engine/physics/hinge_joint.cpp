// The designer fields of a hinge joint.
#include "engine/physics/hinge_joint.hpp"

#include "engine/component_fields.hpp"

namespace engine {

void HingeJoint::describe(ClassBuilder<HingeJoint>& c) {
    describe_joint(c);
    c.field("low_limit", &HingeJoint::low_limit).field("high_limit", &HingeJoint::high_limit);
}

} // namespace engine

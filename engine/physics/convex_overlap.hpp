// A yes/no overlap test for two convex Bullet shapes, for trigger pairs that never need a contact.
#pragma once

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

// Whether the shapes touch or overlap, margins included, as Bullet's contacts would see them.
bool convex_shapes_touch(const btConvexShape& a, const btTransform& a_pose, const btConvexShape& b, const btTransform& b_pose);

} // namespace engine::physics_detail

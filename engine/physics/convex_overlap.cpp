// Trigger overlaps by GJK alone: the distance between the shapes' cores against their margins,
// so a pair that starts inside never runs the penetration-depth solver.
#include "engine/physics/convex_overlap.hpp"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace engine::physics_detail {

bool convex_shapes_touch(const btConvexShape& a, const btTransform& a_pose, const btConvexShape& b, const btTransform& b_pose) {
    btGjkEpaSolver2::sResults results;
    btVector3 guess = b_pose.getOrigin() - a_pose.getOrigin();
    if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
    if (btGjkEpaSolver2::Distance(&a, a_pose, &b, b_pose, guess, results)) return results.distance <= a.getMargin() + b.getMargin();
    if (results.status == btGjkEpaSolver2::sResults::Penetrating) return true;
    // GJK gave up on a degenerate case: the full test decides.
    return btGjkEpaSolver2::Penetration(&a, a_pose, &b, b_pose, guess, results);
}

} // namespace engine::physics_detail

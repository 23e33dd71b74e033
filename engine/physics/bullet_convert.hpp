// Conversions between the engine's vectors and rotations and Bullet's.
#pragma once

#include "engine/math.hpp"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

namespace engine::physics_detail {

inline btVector3 to_bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion to_bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 to_vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat to_quat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

} // namespace engine::physics_detail

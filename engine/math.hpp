// Vector and rotation types of the engine (glm underneath) and the few helpers games need.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr Vec3 vec3_forward{0, 0, 1};
inline constexpr Vec3 vec3_up{0, 1, 0};
inline constexpr Vec3 vec3_right{1, 0, 0};

// Moves `current` towards `target` by at most `max_step`, never past it.
Vec3 move_towards(const Vec3& current, const Vec3& target, float max_step);

// Rotation from Euler angles in degrees (x pitch, y yaw, z roll; applied z, x, y) and back.
Quat quat_from_euler_degrees(const Vec3& degrees);
Vec3 euler_degrees(const Quat& q);

// Rotation whose forward (+z) points along `direction`, with `up` as the hint.
Quat look_rotation(const Vec3& direction, const Vec3& up = vec3_up);

float distance(const Vec3& a, const Vec3& b);

} // namespace engine

// Vector helpers of the engine.
#include "engine/math.hpp"

#include <cmath>

namespace engine {

Vec3 move_towards(const Vec3& current, const Vec3& target, float max_step) {
    const Vec3 delta = target - current;
    const float length = glm::length(delta);
    // The zero test keeps the division below from producing NaN when both points coincide and
    // max_step is negative.
    if (length <= max_step || length == 0.0f) return target;
    return current + delta / length * max_step;
}

Quat quat_from_euler_degrees(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, vec3_right);
    const Quat qy = glm::angleAxis(r.y, vec3_up);
    const Quat qz = glm::angleAxis(r.z, vec3_forward);
    // The rightmost factor acts first, so roll turns the vector before pitch and yaw;
    // euler_degrees relies on this order.
    return glm::normalize(qy * qx * qz);
}

Vec3 euler_degrees(const Quat& q) {
    // Inverse of quat_from_euler_degrees (y * x * z order).
    const Mat4 m = glm::mat4_cast(q);
    const float sin_x = -m[2][1];
    float x, y, z;
    if (std::abs(sin_x) < 0.9999f) {
        x = std::asin(sin_x);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = sin_x > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // Near x = ±90 degrees yaw and roll turn about the same axis, so roll is set to 0 and yaw
        // takes both: (90, 30, 10) comes back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return glm::degrees(Vec3{x, y, z});
}

Quat look_rotation(const Vec3& direction, const Vec3& up) {
    const float length = glm::length(direction);
    if (length < 1e-6f) return Quat{1, 0, 0, 0};
    const Vec3 f = direction / length;
    Vec3 r = glm::cross(up, f);
    // An `up` parallel to the direction gives no right vector, so -z stands in: looking straight
    // up yields r = +x.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3{0, 0, -1}, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 basis{r, u, f};
    return glm::normalize(glm::quat_cast(basis));
}

float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

} // namespace engine

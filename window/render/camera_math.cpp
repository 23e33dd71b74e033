// View, projection and frustum.
#include "window/render/camera_math.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace window {

// These build the view and projection matrices and take culling planes from their product.
// Negating z is the view's last step: a point 5 units ahead, at z = 5, lands at z = -5, where
// glm::perspective expects it.
engine::Mat4 eye_to_gl() { return glm::scale(engine::Mat4(1), engine::Vec3(1, 1, -1)); }

engine::Mat4 view_matrix(const CameraPose& camera) {
    engine::Mat4 camera_to_world = glm::mat4_cast(glm::normalize(camera.rotation));
    camera_to_world[3] = engine::Vec4(camera.position, 1);
    return eye_to_gl() * glm::inverse(camera_to_world);
}

engine::Mat4 projection_matrix(const Projection& p) {
    return glm::perspective(glm::radians(p.vertical_fov_degrees), p.aspect, p.near_plane, p.far_plane);
}

Frustum frustum_of(const engine::Mat4& m) {
    // GLM indexes columns, so after transposing, t[i] is row i, which the plane sums need.
    const engine::Mat4 t = glm::transpose(m);
    Frustum f;
    f.planes[0] = t[3] + t[0];
    f.planes[1] = t[3] - t[0];
    f.planes[2] = t[3] + t[1];
    f.planes[3] = t[3] - t[1];
    f.planes[4] = t[3] + t[2];
    f.planes[5] = t[3] - t[2];
    // Dividing by the normal's length makes the plane equation a distance in world units,
    // comparable with a radius in sphere_outside.
    for (auto& plane : f.planes)
        plane /= glm::length(engine::Vec3(plane));
    return f;
}

bool Frustum::sphere_outside(const engine::Vec3& center, float radius) const {
    for (const auto& plane : planes)
        if (glm::dot(engine::Vec3(plane), center) + plane.w < -radius) return true;
    return false;
}

} // namespace window

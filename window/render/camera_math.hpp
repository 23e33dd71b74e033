// The camera's matrices. The engine's space has +z forward, +x right and +y up; OpenGL's eye
// looks down -z, so the view turns the one into the other (a mirror, hence clockwise front faces).
#pragma once

#include "window/render/draw_list.hpp"

namespace window {

struct Projection {
    float vertical_fov_degrees = 60;
    float aspect = 16.0f / 9.0f;
    float near_plane = 0.05f;
    float far_plane = 1000;
};

engine::Mat4 view_matrix(const CameraPose& camera);
// Eye space of the engine's kind (+z forward) into clip space: for things held relative to the camera.
engine::Mat4 eye_to_gl();
engine::Mat4 projection_matrix(const Projection& projection);

// The six planes of a view-projection matrix, for throwing away what is off screen.
struct Frustum {
    engine::Vec4 planes[6];
    bool sphere_outside(const engine::Vec3& center, float radius) const;
};
Frustum frustum_of(const engine::Mat4& view_projection);

} // namespace window

// The camera's matrices put the engine's forward, right and up where the screen has them.
#include "window/render/camera_math.hpp"
#include "window/render/mesh_catalog.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;
using engine::Vec4;

// Projects a world point and divides by w, which gives screen coordinates from -1 to 1 with y up.
// It only makes sense for points in front of the camera: behind it w is negative and the division
// would mirror the point.
Vec3 to_screen(const engine::Mat4& view_projection, const Vec3& world) {
    const Vec4 clip = view_projection * Vec4(world, 1);
    return Vec3(clip) / clip.w;
}

struct Sight {
    const char* name;
    Vec3 camera_euler; // degrees
    Vec3 point;        // relative to the camera, in the camera's own axes
    // Which side of the centre the point should appear on: 1 is right or up, -1 is left or down,
    // and 0 means it must lie on the centre line.
    float x_sign, y_sign;
};

class CameraSight : public ::testing::TestWithParam<Sight> {};

TEST_P(CameraSight, ShowsAPointWhereThePlayerWouldSeeIt) {
    const Sight& s = GetParam();
    const window::CameraPose camera{{3, 1.8f, -7}, engine::quat_from_euler_degrees(s.camera_euler)};
    const engine::Mat4 vp = window::projection_matrix({60, 16.0f / 9.0f, 0.05f, 1000}) * window::view_matrix(camera);
    const Vec3 world = camera.position + camera.rotation * s.point;
    const Vec3 ndc = to_screen(vp, world);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
    if (s.x_sign == 0)
        EXPECT_NEAR(ndc.x, 0, 1e-4);
    else
        EXPECT_GT(ndc.x * s.x_sign, 0.05f);
    if (s.y_sign == 0)
        EXPECT_NEAR(ndc.y, 0, 1e-4);
    else
        EXPECT_GT(ndc.y * s.y_sign, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Points, CameraSight,
                         ::testing::Values(Sight{"ahead", {0, 0, 0}, {0, 0, 10}, 0, 0}, Sight{"right", {0, 0, 0}, {2, 0, 10}, 1, 0},
                                           Sight{"above", {0, 0, 0}, {0, 2, 10}, 0, 1},
                                           Sight{"turned_ahead", {20, 135, 0}, {0, 0, 10}, 0, 0},
                                           Sight{"turned_left", {-10, 60, 0}, {-3, 0, 10}, -1, 0},
                                           Sight{"turned_below", {30, -45, 0}, {0, -1, 5}, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraMath, APointBehindTheCameraIsOutsideTheView) {
    const window::CameraPose camera{{0, 0, 0}, engine::Quat(1, 0, 0, 0)};
    const engine::Mat4 vp = window::projection_matrix({}) * window::view_matrix(camera);
    const Vec4 clip = vp * Vec4(0, 0, -5, 1);
    EXPECT_LT(clip.w, 0);
    EXPECT_TRUE(window::frustum_of(vp).sphere_outside({0, 0, -5}, 1));
    EXPECT_FALSE(window::frustum_of(vp).sphere_outside({0, 0, 5}, 1));
    // The centre is half a unit behind the camera, but with a radius of 1 the sphere reaches half
    // a unit in front. Testing only the centre would drop it wrongly.
    EXPECT_FALSE(window::frustum_of(vp).sphere_outside({0, 0, -0.5f}, 1)) << "a sphere round the camera is partly in view";
}

TEST(CameraMath, AFaceTurnedToTheCameraIsWoundClockwiseOnScreenAsTheRendererCullsIt) {
    const window::CameraPose camera{{0, 0, -5}, engine::Quat(1, 0, 0, 0)};
    const engine::Mat4 vp = window::projection_matrix({}) * window::view_matrix(camera);
    const window::MeshData box = window::build_mesh(window::MeshId::body_box);
    int facing = 0;
    for (std::size_t i = 0; i < box.vertices.size(); i += 3) {
        // Vertices come three to a triangle, and the first one's normal stands for the whole
        // triangle. The camera looks along +z from z = -5, so the side it sees has its normal
        // along -z.
        if (box.vertices[i].normal.z > -0.9f) continue; // only the side that faces the camera
        const Vec3 a = to_screen(vp, box.vertices[i].position);
        const Vec3 b = to_screen(vp, box.vertices[i + 1].position);
        const Vec3 c = to_screen(vp, box.vertices[i + 2].position);
        // The cross product of two edges, twice the triangle's area. With y up, it is positive for
        // counter-clockwise corners and negative for clockwise ones.
        const float signed_area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        EXPECT_LT(signed_area, 0) << "triangle " << i / 3;
        ++facing;
    }
    // One flat side of the box is two triangles. The count also fails the test if the normal
    // filter skipped everything.
    EXPECT_EQ(facing, 2);
}

} // namespace

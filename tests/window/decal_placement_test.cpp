// Laying marks on a tiny level: a wall and the ground.
#include "window/render/decal_marks.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

using engine::Vec3;
using window::DecalKind;
using window::MarkSurface;
using window::MeshId;

engine::Mat4 box(Vec3 center, Vec3 size) { return glm::scale(glm::translate(engine::Mat4(1), center), size); }

// A wall 1 m thick, 4 m high and 10 m long whose west face is at x = 4.5, standing on the ground (top at y = 0).
const engine::Mat4 wall = box({5, 2, 0}, {1, 4, 10});
const engine::Mat4 ground = box({0, -0.5f, 0}, {100, 1, 100});
const std::vector<MarkSurface> level{{wall}, {ground}};

void expect_near(Vec3 a, Vec3 b, float tolerance, const char* what) {
    EXPECT_LT(glm::length(a - b), tolerance) << what << ": " << a.x << " " << a.y << " " << a.z;
}

TEST(DecalPlacement, AShotIntoAWallLeavesAHoleOnThatFaceFacingOut) {
    const auto hit = window::surface_at(level, {4.5f, 1.5f, 2}, {-1, 0, 0}, 0.05f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->surface, 0u);
    const auto decal = window::decal_on(level[hit->surface], *hit, DecalKind::bullet_hole, 0.1f);
    ASSERT_TRUE(decal.has_value());
    expect_near(decal->center, {4.5f, 1.5f, 2}, 1e-4f, "on the face where it struck");
    expect_near(decal->normal, {-1, 0, 0}, 1e-5f, "facing out of the wall");
    EXPECT_NEAR(glm::dot(decal->axis_a, decal->normal), 0, 1e-5);
    EXPECT_NEAR(glm::dot(decal->axis_b, decal->normal), 0, 1e-5);
    EXPECT_EQ(decal->clip_low, engine::Vec2(-0.1f, -0.1f)) << "well inside the face: the whole mark";
    EXPECT_FALSE(window::surface_at(level, {4.5f, 1.5f, 2}, {1, 0, 0}, 0.05f)) << "no face there looks the other way";
    EXPECT_FALSE(window::surface_at(level, {3.0f, 1.5f, 2}, {-1, 0, 0}, 0.05f)) << "in the air";
}

TEST(DecalPlacement, AMarkOverTheEdgeOfAFaceIsCutAtTheEdge) {
    // A splash near the wall's top corner: 0.1 m below its top and 0.2 m from its end.
    const auto hit = window::surface_at(level, {4.5f, 3.9f, 4.8f}, {-1, 0, 0}, 0.05f);
    ASSERT_TRUE(hit.has_value());
    const auto decal = window::decal_on(level[hit->surface], *hit, DecalKind::blood, 0.5f);
    ASSERT_TRUE(decal.has_value());
    for (const float a : {decal->clip_low.x, decal->clip_high.x})
        for (const float b : {decal->clip_low.y, decal->clip_high.y}) {
            const Vec3 corner = decal->center + decal->axis_a * a + decal->axis_b * b;
            EXPECT_LE(corner.y, 4 + 1e-4f);
            EXPECT_LE(corner.z, 5 + 1e-4f);
            EXPECT_GE(corner.y, 3.9f - 0.5f - 1e-4f);
        }
}

TEST(DecalPlacement, RaysFindTheNearestFaceAhead) {
    const auto below = window::cast_onto(level, {1, 1.2f, 0}, {0, -1, 0}, 3);
    ASSERT_TRUE(below.has_value());
    EXPECT_EQ(below->surface, 1u);
    expect_near(below->point, {1, 0, 0}, 1e-4f, "the ground under it");
    expect_near(below->normal, {0, 1, 0}, 1e-5f, "the ground's top");
    const auto behind = window::cast_onto(level, {3, 1.5f, 0}, {1, 0, 0}, 2.5f);
    ASSERT_TRUE(behind.has_value());
    EXPECT_EQ(behind->surface, 0u);
    EXPECT_NEAR(behind->point.x, 4.5f, 1e-4);
    EXPECT_FALSE(window::cast_onto(level, {1, 1.5f, 0}, {1, 0, 0}, 2.5f)) << "out of reach";
    EXPECT_FALSE(window::cast_onto(level, {5, 1.5f, 0}, {1, 0, 0}, 2.5f)) << "from inside the wall";
}

TEST(DecalPlacement, ABuildingsMarksLieOnItsDrawnFaceInsideItsCollider) {
    window::MeshInstance building{MeshId::building, box({0, 5, 0}, {20, 10, 20}), {1, 1, 1, 1}};
    const auto surfaces = window::mark_surfaces({building, {MeshId::barrel, box({0, 0, 0}, {1, 1, 1}), {1, 1, 1, 1}}});
    ASSERT_EQ(surfaces.size(), 1u) << "a barrel is round: no flat face to mark";
    const auto hit = window::surface_at(surfaces, {-10, 3, 0}, {-1, 0, 0}, 0.05f);
    ASSERT_TRUE(hit.has_value());
    const auto decal = window::decal_on(surfaces[0], *hit, DecalKind::bullet_hole, 0.1f);
    ASSERT_TRUE(decal.has_value());
    EXPECT_NEAR(decal->center.x, -9.8f, 1e-4) << "the model's wall stands 2% inside the collider";
}

TEST(DecalMarks, BloodFromAHitStainsTheWallBehindAndTheGroundBelowOnce) {
    window::DecalMarks marks;
    window::DrawList list;
    list.world = {{MeshId::wall, wall, {1, 1, 1, 1}}, {MeshId::ground, ground, {1, 1, 1, 1}}};
    const int system = 0;
    // A zombie hit in the chest by a shot from the west, a metre from the wall.
    marks.begin(1);
    marks.effect_seen(&system, 3.0, "blood", {3.5f, 1.3f, 0}, {-1, 0, 0});
    marks.finish(list, 3.0);
    ASSERT_EQ(list.decals.size(), 2u);
    int on_wall = 0, on_ground = 0;
    for (const auto& d : list.decals) {
        EXPECT_EQ(d.kind, DecalKind::blood);
        on_wall += glm::length(d.normal - Vec3(-1, 0, 0)) < 1e-4f ? 1 : 0;
        on_ground += glm::length(d.normal - Vec3(0, 1, 0)) < 1e-4f ? 1 : 0;
    }
    EXPECT_EQ(on_wall, 1);
    EXPECT_EQ(on_ground, 1);
    marks.begin(1);
    marks.effect_seen(&system, 3.0, "blood", {3.5f, 1.3f, 0}, {-1, 0, 0});
    marks.finish(list, 3.1);
    EXPECT_EQ(list.decals.size(), 2u) << "the same spray seen again is no new hit";
    marks.begin(2);
    marks.finish(list, 3.2);
    EXPECT_TRUE(list.decals.empty()) << "a new scene starts clean";
}

TEST(DecalMarks, ABodyThatHasLainStillAMomentSpreadsAPoolAndAnExplosionScorchesTheGround) {
    window::DecalMarks marks;
    window::DrawList list;
    list.world = {{MeshId::ground, ground, {1, 1, 1, 1}}};
    const int body = 0, blast = 0;
    for (double now = 10; now < 11.25; now += 0.1) {
        marks.begin(1);
        marks.body_seen(&body, {2, 0.2f, 2}, now);
        marks.finish(list, now);
    }
    ASSERT_EQ(list.decals.size(), 1u);
    EXPECT_EQ(list.decals[0].kind, DecalKind::blood_pool);
    EXPECT_LT(list.decals[0].spread, 0.5f) << "it has only begun to spread";
    marks.begin(1);
    marks.effect_seen(&blast, 11.1, "explosion", {-3, 0.3f, 1}, {0, 0, 1});
    marks.finish(list, 20);
    ASSERT_EQ(list.decals.size(), 2u);
    EXPECT_EQ(list.decals[0].spread, 1) << "spread in full by now";
    EXPECT_EQ(list.decals[1].kind, DecalKind::scorch);
    EXPECT_NEAR(list.decals[1].center.y, 0, 1e-4);
}

} // namespace

// The developer overlay's lines and frame graph without a window: collider outlines where the
// shapes are, triggers told from solid colliders, and the ring of frame times.
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "support/probe.hpp"
#include "window/dev_overlay/debug_lines.hpp"
#include "window/dev_overlay/frame_history.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using engine::Vec3;

window::ColliderPlace placed_at(const Vec3& position) { return {position, {1, 0, 0, 0}, {1, 1, 1}}; }

float distance_to_segment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

TEST(ColliderOutline, EachShapeIsOutlinedOnItsSurfaceWherePlaced) {
    const Vec3 at{10, 2, -3};
    engine::ColliderShape box;
    box.center = {1, 0, 0};
    box.size = {2, 4, 6};
    engine::ColliderShape ball;
    ball.kind = engine::ColliderShape::Kind::sphere;
    ball.center = {0, 1, 0};
    ball.radius = 1.5f;
    engine::ColliderShape pill;
    pill.kind = engine::ColliderShape::Kind::capsule;
    pill.radius = 0.5f;
    pill.height = 3;
    pill.axis = engine::Axis::x;
    const struct {
        const char* label;
        engine::ColliderShape shape;
        std::size_t segments;
        // How far a point is from the shape's surface, in the world.
        std::function<float(const Vec3&)> off_surface;
        // The farthest the outline reaches along x from the shape's centre.
        float reach_x;
    } cases[] = {
        {"a box: twelve edges", box, 12,
         [&](const Vec3& p) {
             const Vec3 d = glm::abs(p - (at + Vec3(1, 0, 0))) - Vec3(1, 2, 3);
             // On an edge two of the three faces are met.
             int on_faces = 0;
             for (int i = 0; i < 3; ++i)
                 on_faces += std::abs(d[i]) < 1e-4f;
             return on_faces >= 2 && glm::all(glm::lessThanEqual(d, Vec3(1e-4f))) ? 0.0f : 1.0f;
         },
         1},
        {"a sphere: three rings", ball, 72, [&](const Vec3& p) { return std::abs(glm::length(p - (at + Vec3(0, 1, 0))) - 1.5f); }, 1.5f},
        {"a capsule along x", pill, 0,
         [&](const Vec3& p) { return std::abs(distance_to_segment(p, at + Vec3(-1, 0, 0), at + Vec3(1, 0, 0)) - 0.5f); }, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        window::DebugLines lines;
        add_collider_outline(lines, c.shape, placed_at(at), window::debug_colours::solid);
        if (c.segments > 0) {
            EXPECT_EQ(lines.segment_count(), c.segments);
        }
        ASSERT_GT(lines.segment_count(), 0u);
        float reach = 0;
        for (const window::LineVertex& v : lines.vertices()) {
            EXPECT_LT(c.off_surface(v.position), 1e-3f) << v.position.x << " " << v.position.y << " " << v.position.z;
            reach = std::max(reach, std::abs(v.position.x - at.x - c.shape.center.x));
        }
        EXPECT_NEAR(reach, c.reach_x, 1e-3f);
    }
}

// Stretched, a sphere and a capsule still collide round (the largest scale sizes the ball, the
// larger across its axis the capsule's girth): the outline shows that shape, not an ellipsoid.
TEST(ColliderOutline, AStretchedSphereOrCapsuleIsDrawnRoundAsThePhysicsWorldBuildsIt) {
    const Vec3 at{10, 2, -3};
    const engine::Quat quarter_turn = glm::angleAxis(glm::half_pi<float>(), Vec3(0, 0, 1)); // y to -x
    engine::ColliderShape ball;
    ball.kind = engine::ColliderShape::Kind::sphere;
    ball.radius = 1;
    engine::ColliderShape pill;
    pill.kind = engine::ColliderShape::Kind::capsule;
    pill.center = {1, 0, 0};
    pill.radius = 0.5f;
    pill.height = 4;
    const struct {
        const char* label;
        engine::ColliderShape shape;
        window::ColliderPlace place;
        std::function<float(const Vec3&)> off_surface;
    } cases[] = {
        {"a sphere scaled 1, 2, 3: radius 3",
         ball,
         {at, {1, 0, 0, 0}, {1, 2, 3}},
         [&](const Vec3& p) { return std::abs(glm::length(p - at) - 3); }},
        // Radius 0.5 x 3, the straight part 4 x 1 less the two caps; the centre 1 x 2 along x, turned to y.
        {"a capsule scaled 2, 1, 3 and turned",
         pill,
         {at, quarter_turn, {2, 1, 3}},
         [&](const Vec3& p) { return std::abs(distance_to_segment(p, at + Vec3(0.5f, 2, 0), at + Vec3(-0.5f, 2, 0)) - 1.5f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        window::DebugLines lines;
        add_collider_outline(lines, c.shape, c.place, window::debug_colours::solid);
        ASSERT_GT(lines.segment_count(), 0u);
        for (const window::LineVertex& v : lines.vertices())
            EXPECT_LT(c.off_surface(v.position), 1e-3f) << v.position.x << " " << v.position.y << " " << v.position.z;
    }

    // In a scene the scale is every local scale up to the root, multiplied: 2 x 3 x 0.5 here.
    engine::Application app{test::test_config()};
    engine::Object& crate = app.world().create("crate");
    crate.transform().set_local_position(at);
    crate.transform().set_local_scale({2, 2, 2});
    engine::Object& buoy = app.world().create("buoy", &crate);
    buoy.transform().set_local_scale({1, 3, 1});
    buoy.add<engine::SphereCollider>();
    app.frame(0.02);
    window::DebugLines lines;
    window::gather_colliders(app, lines);
    ASSERT_GT(lines.segment_count(), 0u);
    for (const window::LineVertex& v : lines.vertices())
        EXPECT_NEAR(glm::length(v.position - at), 3, 1e-3f);
}

TEST(ColliderOutline, TheSceneGivesSolidsAndTriggersTheirColoursAndSkipsWhatIsSwitchedOff) {
    engine::Application app{test::test_config()};
    engine::Object& wall = app.world().create("wall");
    wall.add<engine::BoxCollider>();
    engine::Object& zone = app.world().create("zone");
    zone.add<engine::SphereCollider>().is_trigger = true;
    engine::Object& parked = app.world().create("parked");
    engine::Object& wheel = app.world().create("wheel", &parked);
    wheel.add<engine::CapsuleCollider>();
    engine::Object& off = app.world().create("off");
    off.add<engine::BoxCollider>().set_enabled(false);
    parked.set_active(false);
    app.frame(0.02);

    window::DebugLines lines;
    window::gather_colliders(app, lines);
    std::size_t solid = 0, trigger = 0;
    for (const window::LineVertex& v : lines.vertices())
        (v.colour == window::debug_colours::trigger ? trigger : solid) += 1;
    EXPECT_EQ(solid, 2 * 12u) << "the wall's box only: the inactive wheel and the disabled box are not in the world";
    EXPECT_EQ(trigger, 2 * 72u);
}

TEST(FrameHistory, KeepsTheLastFramesOldestFirstAndTheirMeans) {
    window::FrameHistory history;
    EXPECT_EQ(history.mean().frame_ms, 0);
    for (std::size_t i = 0; i < window::FrameHistory::kept + 10; ++i)
        history.add({static_cast<float>(i), 1, 2, 3, static_cast<int>(i % 2) * 10});
    ASSERT_EQ(history.size(), window::FrameHistory::kept);
    EXPECT_EQ(history.frame_ms()[history.oldest()], 10) << "the ten first frames are gone";
    EXPECT_EQ(history.slowest_ms(), static_cast<float>(window::FrameHistory::kept + 9));
    const window::FrameSample mean = history.mean();
    EXPECT_FLOAT_EQ(mean.frame_ms, 10 + (window::FrameHistory::kept - 1) / 2.0f);
    EXPECT_FLOAT_EQ(mean.simulation_ms, 1);
    EXPECT_FLOAT_EQ(mean.ui_ms, 3);
    EXPECT_EQ(mean.draw_calls, 5);
}

} // namespace

// Transforms: parent and child spaces, look-at, move-towards, children by name.
#include "support/probe.hpp"

#include <gtest/gtest.h>

namespace {

// Builds small object trees in a fresh application and compares world-space results with
// hand-worked values, each axis to within 1e-4 because rotations leave rounding errors.
void expect_near(const engine::Vec3& a, const engine::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transforms, ChildrenMoveAndTurnWithTheirParent) {
    engine::Application app(test::test_config());
    engine::Object& parent = app.world().create("parent");
    engine::Object& child = app.world().create("child", &parent);
    child.transform().set_local_position({0, 0, 2});
    parent.transform().set_position({10, 0, 0});
    // A yaw of 90 degrees takes +z to +x, so the child's local (0, 0, 2) becomes (2, 0, 0), and
    // the parent's 10 makes it 12.
    parent.transform().set_euler_angles({0, 90, 0});
    expect_near(child.transform().position(), {12, 0, 0});
    expect_near(child.transform().forward(), {1, 0, 0});

    // Detaching must keep the world pose, so the local position is rewritten rather than reused.
    child.set_parent(nullptr);
    expect_near(child.transform().position(), {12, 0, 0});
    EXPECT_EQ(parent.transform().find("child"), nullptr);
}

TEST(Transforms, FindChildrenByNameAndPath) {
    engine::Application app(test::test_config());
    engine::Object& root = app.world().create("root");
    engine::Object& panel = app.world().create("panel", &root);
    engine::Object& ok = app.world().create("ok", &panel);
    EXPECT_EQ(&root.transform().find("panel")->object(), &panel);
    EXPECT_EQ(&root.transform().find("panel/ok")->object(), &ok);
    EXPECT_EQ(root.transform().find("ok"), nullptr) << "a name finds direct children only";
    EXPECT_EQ(root.transform().find("panel/missing"), nullptr);
}

TEST(Transforms, LookAtAndMoveTowards) {
    engine::Application app(test::test_config());
    engine::Object& eye = app.world().create("eye");
    eye.transform().set_position({0, 1, 0});
    // The argument is a point: (0, 1, -5) less the eye's (0, 1, 0) gives the direction -z.
    eye.transform().look_at(engine::Vec3{0, 1, -5});
    expect_near(eye.transform().forward(), {0, 0, -1});

    // The distance is 5, so a step of 1 covers a fifth of it; a step of 10 stops at the target.
    expect_near(engine::move_towards({0, 0, 0}, {3, 4, 0}, 1.0f), {0.6f, 0.8f, 0});
    expect_near(engine::move_towards({0, 0, 0}, {3, 4, 0}, 10.0f), {3, 4, 0});
}

} // namespace

// Drawing between steps: things that moved are drawn part of the way, new and teleported things where they are.
#include "window/render/draw_interpolation.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using engine::Vec3;

// Only their addresses matter, as the identities of two drawn objects. Their values are not used.
int who_a, who_b;

// The position ends up in the matrix's fourth column, which is where `place` reads it back.
window::MeshInstance at(const void* who, Vec3 position, int part = 0) {
    return {window::MeshId::crate, glm::translate(engine::Mat4(1), position), {1, 1, 1, 1}, who, part};
}

window::DrawList list_of(std::vector<window::MeshInstance> world) {
    window::DrawList list;
    list.world = std::move(world);
    return list;
}

Vec3 place(const window::DrawList& list, std::size_t i) { return Vec3(list.world[i].model[3]); }

TEST(DrawInterpolation, DrawsAMovingThingPartOfTheWayFromItsLastPlace) {
    window::DrawInterpolation frames;
    frames.push(list_of({at(&who_a, {0, 0, 0})}));
    frames.push(list_of({at(&who_a, {1, 0, 0})}));
    EXPECT_NEAR(place(frames.at(0.25f), 0).x, 0.25f, 1e-6);
    EXPECT_NEAR(place(frames.at(1), 0).x, 1, 1e-6);
    // A blend of 7 is treated as 1. Extrapolating would put the thing at x = 7, a place it has not
    // reached.
    EXPECT_NEAR(place(frames.at(7), 0).x, 1, 1e-6) << "the blend never overshoots";
}

TEST(DrawInterpolation, KeepsPartsOfOneObjectApart) {
    window::DrawInterpolation frames;
    frames.push(list_of({at(&who_a, {0, 0, 0}, 0), at(&who_a, {0, 5, 0}, 1)}));
    // The parts come in the opposite order from the first list, so pairing by index would mix them
    // up. They have to be matched by object and part, and the result follows the newer list: index
    // 0 is part 1, halfway from 5 to 6, and index 1 is part 0, halfway from 0 to 2.
    frames.push(list_of({at(&who_a, {0, 6, 0}, 1), at(&who_a, {2, 0, 0}, 0)}));
    const auto half = frames.at(0.5f);
    EXPECT_NEAR(place(half, 0).y, 5.5f, 1e-6);
    EXPECT_NEAR(place(half, 1).x, 1, 1e-6);
}

TEST(DrawInterpolation, DrawsNewThingsAndTeleportedThingsWhereTheyAreNow) {
    window::DrawInterpolation frames;
    frames.push(list_of({at(&who_a, {0, 0, 0})}));
    // A 40-unit jump in one step counts as a teleport, so the object is not drawn at 20 on the
    // way. The second object has no earlier place to blend from.
    frames.push(list_of({at(&who_a, {40, 0, 0}), at(&who_b, {3, 0, 0})}));
    const auto half = frames.at(0.5f);
    EXPECT_NEAR(place(half, 0).x, 40, 1e-6);
    EXPECT_NEAR(place(half, 1).x, 3, 1e-6);
}

TEST(DrawInterpolation, TurnsTheCameraPartOfTheWay) {
    window::DrawInterpolation frames;
    window::DrawList before, after;
    before.camera = window::CameraPose{{0, 0, 0}, engine::quat_from_euler_degrees({0, 0, 0})};
    // Moves one unit and yaws 10 degrees, so the halfway camera should be at z = 0.5 with a yaw of
    // 5.
    after.camera = window::CameraPose{{0, 0, 1}, engine::quat_from_euler_degrees({0, 10, 0})};
    frames.push(before);
    frames.push(after);
    const auto half = frames.at(0.5f);
    ASSERT_TRUE(half.camera.has_value());
    EXPECT_NEAR(half.camera->position.z, 0.5f, 1e-6);
    EXPECT_NEAR(engine::euler_degrees(half.camera->rotation).y, 5, 1e-3);
}

TEST(DrawInterpolation, TheFirstStepIsDrawnAsItIs) {
    window::DrawInterpolation frames;
    EXPECT_TRUE(frames.empty());
    frames.push(list_of({at(&who_a, {2, 0, 0})}));
    // A blend of 0 would normally mean the previous step. With only one step pushed, that step has
    // to serve as both ends.
    EXPECT_NEAR(place(frames.at(0), 0).x, 2, 1e-6);
}

} // namespace

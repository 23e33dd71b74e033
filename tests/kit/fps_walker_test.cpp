// The player's body: standing, walking, walls, falling, jumping, trigger volumes, being
// found by rays, and the command an autoplay driver steps it with.
#include "kit/player/fps_walker.hpp"

#include "player_rig.hpp"

#include <cmath>

namespace {

// Steps a walking player over a floor and compares where it ends up with speed multiplied by time.
// Commands go through drive(), which hands one to the player before each 0.02 s frame, so 50 of
// them make a second of walking. Plain frames() calls let the body stand, fall or finish a jump
// with no new command. Most checks read the root's position, while the looking tests read the
// camera or the walker's yaw and pitch.
class Walker : public test::PlayerScene {
protected:
    // Comes before the rig in declaration order, so the floor exists when the player is put on it.
    engine::Object& ground = floor();
    test::Rig rig = player_rig({0, 1, 0}, 1, true);
    kit::FPSWalker& walker = *rig.walker;

    engine::Vec3 position() const { return rig.root->transform().position(); }

    // Frames of one physics step each, the command given before every frame.
    void drive(const kit::PlayerCommand& command, int count) {
        for (int i = 0; i < count; ++i) {
            rig.player->drive(command);
            app.frame(0.02);
        }
    }
    static kit::PlayerCommand walk(float x, float y) {
        kit::PlayerCommand c;
        c.move = {x, y};
        return c;
    }
};

TEST_F(Walker, StandsOnTheFloorWithoutSinkingOrFloating) {
    frames(50);
    EXPECT_NEAR(position().y, 1.0f, 0.01f);
    EXPECT_TRUE(walker.grounded());
}

TEST_F(Walker, WalksAtItsSpeedAlongWhereItFaces) {
    frames(2);
    drive(walk(0, 1), 50); // one second forward at 4 units a second
    EXPECT_NEAR(position().z, 4.0f, 0.1f);
    EXPECT_NEAR(position().x, 0.0f, 1e-3f);
    walker.turn(90, 0); // now facing +x
    drive(walk(0, 1), 25);
    EXPECT_NEAR(position().x, 2.0f, 0.1f);
    drive(walk(1, 1), 50);
    // Measured from (2, 4), where the last walk ended. Adding both directions at full speed would
    // give about 5.7 units instead of 4.
    const float diagonal = std::hypot(position().x - 2.0f, position().z - 4.0f);
    EXPECT_NEAR(diagonal, 4.0f, 0.15f) << "a diagonal is no faster than a straight walk";
}

TEST_F(Walker, AWallStopsItAndItSlidesAlongAWallItMeetsAtAnAngle) {
    box("wall", {0, 1, 3.5f}, {20, 4, 1}); // its near face at z 3
    frames(2);
    drive(walk(0, 1), 100);
    // Two seconds would cover 8 units in the open. Here the centre has to rest between z 2.5 and
    // 2.61, 0.4 short of the wall's face.
    EXPECT_LT(position().z, 3.0f - 0.4f + 0.01f);
    EXPECT_GT(position().z, 3.0f - 0.4f - 0.1f);
    drive(walk(1, 1), 50);
    // The sideways share of a 4-unit diagonal is about 2.8, so 2 leaves room for some loss against
    // the wall.
    EXPECT_GT(position().x, 2.0f) << "the sideways part of the walk goes on along the wall";
    EXPECT_LT(position().z, 3.0f - 0.4f + 0.01f);
}

TEST_F(Walker, FallsFromAHeightAndLandsOnTheFloor) {
    rig.root->transform().set_position({0, 4, 0});
    frames(10);
    EXPECT_FALSE(walker.grounded());
    EXPECT_LT(position().y, 4.0f);
    frames(100);
    EXPECT_TRUE(walker.grounded());
    EXPECT_NEAR(position().y, 1.0f, 0.01f);
}

TEST_F(Walker, JumpsToItsJumpHeightAndComesBack) {
    frames(5);
    kit::PlayerCommand jump;
    jump.jump = true;
    // The jump is asked for in one frame only; the loop then records the peak frame by frame,
    // since the top lies somewhere in between.
    drive(jump, 1);
    float highest = position().y;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        highest = std::max(highest, position().y);
    }
    EXPECT_NEAR(highest, 2.0f, 0.05f);
    EXPECT_NEAR(position().y, 1.0f, 0.01f);
    EXPECT_TRUE(walker.grounded());
}

TEST_F(Walker, WalksIntoTriggerVolumesAndIsFoundByRays) {
    engine::Object& zone = box("zone", {0, 1, 2}, {2, 2, 1}, true);
    auto& seen = zone.add<test::TriggerCount>();
    frames(2);
    // Four units of walking pass right through the zone, z 1.5 to 2.5, which is why an exit is
    // expected too.
    drive(walk(0, 1), 50);
    EXPECT_EQ(seen.enters, 1);
    EXPECT_EQ(seen.exits, 1);
    const auto hit = app.physics_world().raycast({10, 1, position().z}, {-1, 0, 0}, 20, engine::LayerMask::everything(), false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), rig.root);
    EXPECT_EQ(hit->collider->compare_tag("Player"), true);
}

TEST_F(Walker, MovingTowardsAPointStopsOnItWithoutOvershooting) {
    frames(2);
    kit::PlayerCommand go;
    go.move_towards = engine::Vec3{3, 1, 4}; // 5 units away: 1.25 s
    // 62 steps are 1.24 s, or 4.96 of the 5 units, so the walker is just short of the point.
    drive(go, 62);
    EXPECT_LT(position().z, 4.0f);
    drive(go, 10);
    EXPECT_NEAR(position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(position().z, 4.0f, 1e-4f);
    // Repeating the command on the spot must not make it drift or swing back.
    drive(go, 10);
    EXPECT_NEAR(position().z, 4.0f, 1e-4f);
}

TEST_F(Walker, LookingAtAPointAimsTheCameraAtIt) {
    frames(2);
    const engine::Vec3 points[] = {{0, 1.8f, 10}, {5, 6.8f, 5}, {-3, 0, -4}};
    for (const engine::Vec3& point : points) {
        kit::PlayerCommand look;
        look.look_at = point;
        drive(look, 1);
        const engine::Transform& view = rig.camera->transform();
        // Taken from the camera's own position after the step, not the root's. A dot product above
        // 0.9999 means within about 0.8 degrees.
        const engine::Vec3 wanted = glm::normalize(point - view.position());
        EXPECT_GT(glm::dot(view.forward(), wanted), 0.9999f) << point.x << " " << point.y << " " << point.z;
    }
}

TEST_F(Walker, MouseLookTurnsAndPitchesButNeverPastItsLimitAndNotWhilePaused) {
    frames(2);
    kit::PlayerCommand look;
    look.look = {45, 0}; // 90 degrees to the right at 2 degrees a unit
    drive(look, 1);
    EXPECT_NEAR(walker.yaw(), 90, 1e-3);
    look.look = {0, -100}; // far down
    // 100 units at 2 degrees each would be 200 degrees; the pitch stops at 85, and down is
    // positive.
    drive(look, 1);
    EXPECT_NEAR(walker.pitch(), 85, 1e-3);
    app.time().set_time_scale(0);
    look.look = {10, 0};
    drive(look, 1);
    // Unpaused, the 10 units would have brought the yaw to 110.
    EXPECT_NEAR(walker.yaw(), 90, 1e-3);
}

TEST_F(Walker, KeysAndAxesMakeTheCommand) {
    app.input().set_key(engine::Key::w, true);
    app.input().set_key(engine::Key::space, true);
    app.input().set_axis("Horizontal", 0.5f);
    app.input().set_axis("Mouse X", 3);
    // Reads the input state directly, with no frame run. The half-pressed axis and the full key
    // stay as they are, not scaled to unit length.
    const kit::PlayerCommand command = kit::command_from_input(app.input());
    EXPECT_FLOAT_EQ(command.move.x, 0.5f);
    EXPECT_FLOAT_EQ(command.move.y, 1.0f);
    EXPECT_FLOAT_EQ(command.look.x, 3);
    EXPECT_TRUE(command.jump);
    EXPECT_FALSE(command.fire);
}

} // namespace

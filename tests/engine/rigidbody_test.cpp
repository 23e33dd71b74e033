// Rigid bodies: gravity and resting contact, the kinematic switch, impulses and explosions,
// ignored pairs, transforms as the truth, sleeping bodies woken, and repeatable runs.
#include "physics_scene.hpp"

using engine::Vec3;

namespace {

// Runs small physics scenes over a static floor and checks the poses and velocities that come out.
// Tests place objects through their transforms, add bodies, advance the world by a number of fixed
// 0.02 s steps and read the result back from the transform or the body. The last test leaves the
// fixture aside and runs a whole application twice to compare the poses.
class Bodies : public test::PhysicsScene {
protected:
    // The top is at y = 0, so a ball of radius 0.5 or a unit box rests with its centre at 0.5. In
    // x and z the floor reaches from -5 to 5.
    engine::Object& floor = box("floor", {0, -0.5f, 0}, {10, 1, 10});
};

TEST_F(Bodies, BallSettlesOnAStaticBoxAndFallsAsleep) {
    engine::Object& falling = ball("ball", {0, 3, 0}, 0.5f);
    engine::Rigidbody& body = add_body(falling);
    steps(25);
    EXPECT_LT(falling.transform().position().y, 3.0f) << "the dynamic body writes its pose back to the transform";
    steps(275);
    EXPECT_NEAR(falling.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(body.velocity()), 0, 0.05f);
    EXPECT_TRUE(body.is_sleeping());
}

TEST_F(Bodies, IgnoredPairLetsTheBallFallThroughTheFloor) {
    for (bool ignore : {false, true}) {
        // Both balls share one world, 4 units apart so they cannot touch; the solid one is the
        // control that shows the floor still stops what is not ignored.
        engine::Object& falling = ball(ignore ? "ghost" : "solid", {ignore ? 2.0f : -2.0f, 1, 0}, 0.5f);
        add_body(falling);
        if (ignore) physics.ignore_collision(*falling.get<engine::Collider>(), *floor.get<engine::Collider>());
    }
    steps(60);
    EXPECT_NEAR(world.find("solid")->transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(world.find("ghost")->transform().position().y, -2.0f);
    EXPECT_TRUE(physics.is_collision_ignored(*world.find("ghost")->get<engine::Collider>(), *floor.get<engine::Collider>()));
}

TEST_F(Bodies, KinematicBodyHoldsItsPlaceUntilSwitchedToDynamic) {
    engine::Object& crate = box("crate", {0, 5, 0}, {1, 1, 1});
    engine::Rigidbody& body = add_body(crate, {.kinematic = true});
    steps(20);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 5);

    crate.transform().set_position({0, 4, 0});
    steps(1);
    body.set_kinematic(false);
    steps(1);
    EXPECT_LT(body.velocity().y, 0) << "dynamic now, it starts at rest and falls";
    // The jump from 5 to 4 within one 0.02 s step would read as 50 units/s; the bound shows that
    // none of it is carried over into the dynamic body.
    EXPECT_GT(body.velocity().y, -0.25f);
    steps(20);
    const float fallen_to = crate.transform().position().y;
    EXPECT_LT(fallen_to, 4);

    body.set_kinematic(true);
    steps(20);
    EXPECT_FLOAT_EQ(crate.transform().position().y, fallen_to);
}

TEST_F(Bodies, KinematicBodyPushesADynamicOne) {
    engine::Object& pusher = box("pusher", {-2, 0.5f, 0}, {1, 1, 1});
    add_body(pusher, {.kinematic = true});
    engine::Object& crate = box("crate", {0, 0.5f, 0}, {1, 1, 1});
    add_body(crate);
    steps(5);
    // Moves 40 * 0.05 = 2 units, from x = -2 to 0. The facing sides start 1 unit apart, so the
    // pusher meets the crate half way and its front ends at 0.5, which the crate's centre must
    // have passed.
    for (int i = 0; i < 40; ++i) {
        pusher.transform().translate({0.05f, 0, 0});
        steps(1);
    }
    EXPECT_GT(crate.transform().position().x, 0.5f);
}

// The expected velocities are force * (1 - distance / radius) / mass, away from the centre:
// half_way gives 10 * (1 - 2/4) / 1 = 5. For lifted, upwards 1 lowers the point the push comes
// from by 1 but leaves the falloff at 0.5, so 5 goes along (-2, 1) / 2.2361, which is (-4.4721,
// 2.2361).
TEST_F(Bodies, ImpulsesAndExplosionsChangeVelocityByKnownAmounts) {
    struct Case {
        const char* name;
        Vec3 position;
        float mass;
        float upwards;
        Vec3 velocity;
    };
    // An explosion at (0, 20, 0) with force 10 and radius 4, as an impulse, without gravity.
    const Case cases[] = {
        {"half_way", {2, 20, 0}, 1, 0, {5, 0, 0}}, {"three_quarters", {3, 20, 0}, 1, 0, {2.5f, 0, 0}},
        {"heavy", {2, 20, 3}, 2, 0, {0, 0, 0}},    {"lifted", {-2, 20, 0}, 1, 1, {-4.4721f, 2.2361f, 0}},
        {"outside", {0, 20, -6}, 1, 0, {0, 0, 0}},
    };
    for (const Case& c : cases)
        add_body(ball(c.name, c.position, 0.25f), {.gravity = false, .mass = c.mass});
    steps(1);
    for (const Case& c : cases)
        world.find(c.name)->get<engine::Rigidbody>()->add_explosion_force(10, {0, 20, 0}, 4, c.upwards, engine::ForceMode::impulse);
    steps(1);
    const Vec3 heavy_push = world.find("heavy")->get<engine::Rigidbody>()->velocity();
    for (const Case& c : cases) {
        // This push runs along x and z at once, so its length is checked below and the velocity in
        // its row is not used.
        if (std::string_view(c.name) == "heavy") continue;
        const Vec3 v = world.find(c.name)->get<engine::Rigidbody>()->velocity();
        EXPECT_NEAR(v.x, c.velocity.x, 1e-3f) << c.name;
        EXPECT_NEAR(v.y, c.velocity.y, 1e-3f) << c.name;
        EXPECT_NEAR(v.z, c.velocity.z, 1e-3f) << c.name;
    }
    // 3.606 from the centre: a falloff of 0.0986, over twice the mass.
    EXPECT_NEAR(glm::length(heavy_push), 0.4930f, 1e-3f);

    // The blast reached 4 units and this ball stood 6 away, so it is still at rest. With a mass of
    // 1 the impulse adds 3 and the force 50 * 0.02 = 1.
    engine::Rigidbody& plain = *world.find("outside")->get<engine::Rigidbody>();
    plain.add_impulse({0, 0, 3});
    plain.add_force({0, 0, 50}); // over one step of 0.02 s: another 1 unit/s
    steps(1);
    EXPECT_NEAR(plain.velocity().z, 4, 1e-3f);
}

TEST_F(Bodies, MovingADynamicBodysTransformPlacesItThere) {
    engine::Object& crate = box("crate", {0, 0.5f, 0}, {1, 1, 1});
    add_body(crate);
    steps(10);
    crate.transform().set_position({20, 10, 0});
    steps(1);
    const Vec3 p = crate.transform().position();
    EXPECT_NEAR(p.x, 20, 1e-3f);
    EXPECT_NEAR(p.y, 10, 0.05f);
}

TEST_F(Bodies, CompoundBodyFallsAsOne) {
    auto root = world.make_detached("dumbbell");
    root->transform().set_position({0, 3, 0});
    // The root has the body but no collider; the two spheres under it carry the shape, so a rest
    // height of 0.5 shows that they belong to this body.
    root->add<engine::Rigidbody>();
    for (float x : {-1.0f, 1.0f}) {
        auto end = world.make_detached(x < 0 ? "left" : "right", root.get());
        end->transform().set_local_position({x, 0, 0});
        end->add<engine::SphereCollider>().radius = 0.5f;
    }
    engine::Object& dumbbell = world.attach(std::move(root));
    steps(150);
    EXPECT_NEAR(dumbbell.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(dumbbell.transform().find("left")->position().x, -1, 0.05f);
    EXPECT_NEAR(dumbbell.transform().find("right")->position().y, 0.5f, 0.05f);
}

TEST_F(Bodies, BodyUnderAFallingBodyFallsWithIt) {
    auto pelvis = world.make_detached("pelvis");
    pelvis->transform().set_position({30, 10, 0});
    pelvis->add<engine::SphereCollider>().radius = 0.3f;
    pelvis->add<engine::Rigidbody>();
    auto arm = world.make_detached("arm", pelvis.get());
    arm->transform().set_local_position({3, 0, 0});
    arm->add<engine::SphereCollider>().radius = 0.3f;
    arm->add<engine::Rigidbody>();
    engine::Object& root = world.attach(std::move(pelvis));
    steps(20);
    const float pelvis_y = root.transform().position().y;
    EXPECT_LT(pelvis_y, 9.5f);
    // Written child first, the arm would be moved again by its parent's write and end up lower
    // than the pelvis.
    EXPECT_NEAR(root.transform().find("arm")->position().y, pelvis_y, 1e-3f) << "parents write their pose before their children";
    EXPECT_NEAR(root.transform().find("arm")->position().x, 33, 1e-3f);
}

TEST_F(Bodies, ASleepingBodyDisturbedByGameCodeWakesAndWritesItsPoseBack) {
    struct Case {
        const char* name;
        void (*disturb)(engine::Rigidbody&);
    };
    const Case cases[] = {
        {"moved",
         [](engine::Rigidbody& b) {
             b.transform().set_position({b.transform().position().x, 3, 0});
         }},
        {"impulse",
         [](engine::Rigidbody& b) {
             b.add_impulse({0, 5, 0});
         }},
        {"velocity",
         [](engine::Rigidbody& b) {
             b.set_velocity({0, 5, 0});
         }},
    };
    float x = -3;
    for (const Case& c : cases)
        add_body(ball(c.name, {x += 2, 0.5f, 0}, 0.5f));
    steps(300);
    for (const Case& c : cases) {
        engine::Rigidbody& body = *world.find(c.name)->get<engine::Rigidbody>();
        ASSERT_TRUE(body.is_sleeping()) << c.name;
        c.disturb(body);
    }
    steps(5);
    // Moved up to 3 it has fallen a little; pushed up at 5 m/s it has risen about 0.45 m.
    for (const Case& c : cases) {
        engine::Object& object = *world.find(c.name);
        EXPECT_FALSE(object.get<engine::Rigidbody>()->is_sleeping()) << c.name;
        EXPECT_GT(object.transform().position().y, 0.7f) << c.name;
        EXPECT_LT(object.transform().position().y, 2.99f) << c.name;
    }
}

TEST_F(Bodies, ASleepingCrateHitByTheOnlyAwakeBodyMovesInItsTransform) {
    engine::Object& crate = box("crate", {0, 0.5f, 0}, {1, 1, 1});
    engine::Rigidbody& crate_body = add_body(crate);
    steps(300);
    ASSERT_TRUE(crate_body.is_sleeping());
    engine::Object& thrown = ball("thrown", {-3, 0.5f, 0}, 0.4f);
    add_body(thrown, {.mass = 5}).set_velocity({8, 0, 0});
    steps(30);
    EXPECT_FALSE(crate_body.is_sleeping());
    EXPECT_GT(crate.transform().position().x, 0.3f) << "Bullet woke the crate in its step; its pose reaches the transform";
}

TEST_F(Bodies, KinematicChildrenFollowTheMovesOfTheirParentAndGrandparent) {
    auto base = world.make_detached("base");
    auto rig = world.make_detached("rig", base.get());
    rig->transform().set_local_position({10, 0, 0});
    for (float x : {-2.0f, 2.0f}) {
        auto arm = world.make_detached(x < 0 ? "left" : "right", rig.get());
        arm->transform().set_local_position({x, 0, 0});
        arm->add<engine::BoxCollider>().size = {1, 1, 1};
        arm->add<engine::Rigidbody>().is_kinematic = true;
    }
    // A body under another parent, straight after the arms, so it cannot borrow their parent's pose.
    auto hub = world.make_detached("hub", base.get());
    hub->transform().set_local_position({0, 0, -5});
    hub->add<engine::BoxCollider>().size = {1, 1, 1};
    hub->add<engine::Rigidbody>().is_kinematic = true;
    engine::Object& root = world.attach(std::move(base));
    engine::Object& parent = root.transform().find("rig")->object();
    steps(2);
    auto hit_below = [&](Vec3 at) {
        const auto hit = physics.raycast(at + Vec3(0, 5, 0), {0, -1, 0}, 10, engine::LayerMask::everything(), false);
        return hit ? hit->collider->object().name() : std::string("nothing");
    };
    // The grandparent carries everything 20 m along z; the parent turns the arms a quarter about y.
    root.transform().set_position({0, 3, 20});
    steps(1);
    EXPECT_EQ(hit_below({8, 3, 20}), "left");
    EXPECT_EQ(hit_below({12, 3, 20}), "right");
    EXPECT_EQ(hit_below({0, 3, 15}), "hub");
    parent.transform().set_local_rotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
    steps(1);
    EXPECT_EQ(hit_below({10, 3, 22}), "left");
    EXPECT_EQ(hit_below({10, 3, 18}), "right");
    EXPECT_EQ(hit_below({8, 3, 20}), "nothing");
}

TEST_F(Bodies, DestroyedBodyLeavesTheWorld) {
    engine::Object& falling = ball("ball", {0, 3, 0}, 0.5f);
    add_body(falling);
    steps(5);
    world.destroy(falling);
    steps(5);
    EXPECT_EQ(physics.raycast({0, 10, 0}, {0, -1, 0})->collider->object().name(), "floor");
}

// A pile of boxes dropped askew: the same scene gives the same poses, to the bit.
std::vector<Vec3> drop_pile() {
    engine::Application app(test::test_config());
    auto make = [&](const std::string& name, Vec3 position, Vec3 size, bool dynamic) {
        auto object = app.world().make_detached(name);
        object->transform().set_position(position);
        // The tilt comes from the height, so each crate leans differently but the same in each
        // run; crate 0 at y = 1 gets 7 and 13.
        object->transform().set_euler_angles({position.y * 7, position.y * 13, 0});
        object->add<engine::BoxCollider>().size = size;
        if (dynamic) object->add<engine::Rigidbody>();
        return &app.world().attach(std::move(object));
    };
    make("floor", {0, -0.5f, 0}, {20, 1, 20}, false);
    std::vector<engine::Object*> crates;
    for (int i = 0; i < 8; ++i)
        crates.push_back(make("crate" + std::to_string(i), {0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)}, {1, 1, 1}, true));
    for (int i = 0; i < 200; ++i)
        app.frame(0.02);
    std::vector<Vec3> poses;
    for (engine::Object* c : crates)
        poses.push_back(c->transform().position());
    return poses;
}

TEST(PhysicsRuns, SameSceneSamePoses) {
    const std::vector<Vec3> first = drop_pile();
    const std::vector<Vec3> second = drop_pile();
    // Equal sizes keep second[i] in range for the loop, which then compares without any tolerance.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x) << i;
        EXPECT_EQ(first[i].y, second[i].y) << i;
        EXPECT_EQ(first[i].z, second[i].z) << i;
    }
}

} // namespace

// Joints: a hinge and a cone-twist joint hold their anchor and stop at their limits, joined
// bodies fall as one without pushing each other apart, and a joint lets go when it or its
// connected body goes.
#include "physics_scene.hpp"

#include "engine/physics/cone_twist_joint.hpp"
#include "engine/physics/hinge_joint.hpp"

#include <algorithm>

using engine::Vec3;

namespace {

// Degrees a joint may pass its limit for a moment while the solver stops it: about the turn
// of one physics step at the speeds these pushes give.
constexpr float limit_slack = 6;
// How far an anchor may drift off its place on the connected body.
constexpr float anchor_slack = 0.03f;

// Hangs rods from posts and samples their joints step by step. rod_under_post leaves the post in
// post_ and join reads it from there, so the two are called in that order for the same rod.
class Joints : public test::PhysicsScene {
protected:
    // A post at (0, 5, 0) and a 1 kg rod hanging from it, its top at the post.
    engine::Object& rod_under_post(const std::string& name, bool post_is_a_body = true) {
        // Box sizes are full lengths: the post spans 5.0 to 5.1 in height, and the rod, 1 long
        // around 4.5, spans 4.0 to 5.0. They meet at 5.0, where the joint goes.
        engine::Object& post = box(name + "_post", {0, 5.05f, 0}, {0.2f, 0.1f, 0.2f});
        if (post_is_a_body) add_body(post, {.kinematic = true});
        engine::Object& rod = box(name, {0, 4.5f, 0}, {0.1f, 1, 0.1f});
        add_body(rod);
        // A post without a body leaves post_ as it was, so a caller that mixes both kinds has to
        // clear it first.
        if (post_is_a_body) post_ = &post;
        return rod;
    }
    // With no post_ the connected body stays unset, which ties the rod to the world. The anchor is
    // relative to the rod: 0.5 above its centre at 4.5 is its top end at 5.0.
    template <class J> J& join(engine::Object& rod) {
        auto& joint = rod.add<J>();
        if (post_) joint.connected_body = *post_;
        joint.anchor = {0, 0.5f, 0};
        return joint;
    }

    // All four start at 0, so low is never positive and the others never negative. A side the
    // joint did not turn to reads 0.
    struct Extremes {
        float low = 0, high = 0, swing = 0, gap = 0;
    };
    Extremes watch(const engine::Joint& joint, int count) {
        Extremes seen;
        // Looks after every single step, because a limit that is passed and pulled back within the
        // run would not show in the final pose.
        for (int i = 0; i < count; ++i) {
            steps(1);
            seen.low = std::min(seen.low, joint.twist_degrees());
            seen.high = std::max(seen.high, joint.twist_degrees());
            seen.swing = std::max(seen.swing, joint.swing_degrees());
            seen.gap = std::max(seen.gap, joint.anchor_gap());
        }
        return seen;
    }

    engine::Object* post_ = nullptr;
};

TEST_F(Joints, AHingeTurnsOnlyAboutItsAxisAndStopsAtEachOfItsLimits) {
    constexpr float low = -20, high = 50;
    const struct {
        const char* label;
        bool to_a_body;
        Vec3 push;
        float reaches; // the limit it is pushed to; it swings back from there inside the other one
    } cases[] = {
        {"pushed forward, to a post", true, {3, 0, 0}, high},
        {"pushed back, to a post", true, {-3, 0, 0}, low},
        {"pushed forward, to the world", false, {3, 0, 0}, high},
        {"pushed across the hinge", true, {0, 0, 3}, 0},
    };
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The third case has no post body and would otherwise be joined to the post of the second.
        post_ = nullptr;
        engine::Object& rod = rod_under_post(c.label, c.to_a_body);
        // Each case far from the others.
        x += 10;
        if (post_) post_->transform().translate({x, 0, 0});
        rod.transform().translate({x, 0, 0});
        auto& hinge = join<engine::HingeJoint>(rod);
        // A push along x turns the hanging rod about z, which the hinge allows. A push along z
        // would need a turn about x, so that case is expected to reach 0.
        hinge.axis = {0, 0, 1};
        hinge.low_limit = low;
        hinge.high_limit = high;
        // One step before the push lets the joint take its rest pose while the rod still hangs
        // straight; the angles are then read against that pose.
        steps(1);
        ASSERT_TRUE(hinge.has_rest_pose());
        rod.get<engine::Rigidbody>()->add_impulse(c.push);
        const Extremes seen = watch(hinge, 100);
        // A negative target is looked for in the lowest angle and any other in the highest: -20
        // accepts -26 to -14, and 50 accepts 44 to 56.
        EXPECT_NEAR(c.reaches < 0 ? seen.low : seen.high, c.reaches, limit_slack);
        // Both limits are checked in every case, since a rod thrown back from one may run into the
        // other.
        EXPECT_GT(seen.low, low - limit_slack);
        EXPECT_LT(seen.high, high + limit_slack);
        // A hinge turned only about its axis has tilted that axis by nothing.
        EXPECT_LT(seen.swing, 1.0f);
        EXPECT_LT(seen.gap, anchor_slack);
        EXPECT_NEAR(rod.transform().position().z, 0, anchor_slack) << "it stays in the hinge's plane";
    }
}

TEST_F(Joints, AConeTwistJointHoldsItsSwingInsideTheConeAndItsTwistWithinItsLimit) {
    const struct {
        const char* label;
        Vec3 push;
        Vec3 spin;
        float swing; // the most it swings
        float twist; // the most it twists, either way
    } cases[] = {
        {"pushed sideways", {3, 0, 0}, {0, 0, 0}, 30, 0},
        {"pushed on a slant", {2.1f, 0, 2.1f}, {0, 0, 0}, 30, 0},
        {"spun about its length", {0, 0, 0}, {0, 5, 0}, 0, 15},
    };
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Object& rod = rod_under_post(c.label);
        x += 10;
        post_->transform().translate({x, 0, 0});
        rod.transform().translate({x, 0, 0});
        auto& cone = join<engine::ConeTwistJoint>(rod);
        cone.swing_limit = 30;
        cone.twist_limit = 15;
        steps(1);
        auto& body = *rod.get<engine::Rigidbody>();
        // The slanted push of 2.1 along both x and z is about 2.97 long, nearly as strong as the
        // straight push of 3, so the cone is tried about equally hard between its axes.
        body.add_impulse(c.push);
        if (c.spin != Vec3(0)) body.set_angular_velocity(c.spin);
        const Extremes seen = watch(cone, 100);
        EXPECT_NEAR(seen.swing, c.swing, limit_slack);
        // Twist can go either way, so the low side is negated and the larger one counts: a low of
        // -15 and a high of 2 give 15.
        EXPECT_NEAR(std::max(-seen.low, seen.high), c.twist, limit_slack);
        EXPECT_LT(seen.gap, anchor_slack);
    }
}

TEST_F(Joints, BodiesJoinedWhileKinematicFallAsOneOnceDynamicAndDoNotPushEachOtherApart) {
    // The floor is 1 thick around -0.5, so its top is at height 0.
    box("floor", {0, -0.5f, 0}, {20, 1, 20});
    engine::Object& upper = box("upper", {0, 2, 0}, {0.4f, 0.4f, 0.4f});
    engine::Object& lower = box("lower", {0, 1.7f, 0}, {0.4f, 0.4f, 0.4f}); // overlaps the upper one by 0.1
    auto& upper_body = add_body(upper, {.kinematic = true, .mass = 3});
    auto& lower_body = add_body(lower, {.kinematic = true, .mass = 2});
    auto& hip = lower.add<engine::ConeTwistJoint>();
    hip.connected_body = upper;
    // The anchor is at 1.7 + 0.2 = 1.9, the top face of the lower box and inside the upper one,
    // which begins at 1.8.
    hip.anchor = {0, 0.2f, 0};
    hip.swing_limit = 20;
    hip.twist_limit = 10;
    steps(10);
    EXPECT_TRUE(hip.has_rest_pose());
    EXPECT_FLOAT_EQ(lower.transform().position().y, 1.7f) << "kinematic bodies keep their places";

    upper_body.set_kinematic(false);
    lower_body.set_kinematic(false);
    // Only the upper body is pushed, so any sideways travel of the lower one has to come through
    // the joint.
    upper_body.add_impulse({2, 0, 0});
    const Extremes seen = watch(hip, 150);
    EXPECT_LT(upper.transform().position().y, 1.0f) << "they fell";
    EXPECT_LT(seen.gap, anchor_slack);
    EXPECT_LT(seen.swing, 20 + limit_slack);
    // The centres start 0.3 apart although two boxes 0.4 high need 0.4 to clear each other.
    // Staying within 0.05 of 0.3 shows that contact between the joined pair does not drive them
    // apart.
    EXPECT_NEAR(engine::distance(upper.transform().position(), lower.transform().position()), 0.3f, 0.05f);
    EXPECT_NEAR(lower.transform().position().x, upper.transform().position().x, 0.3f) << "pushed together";
}

TEST_F(Joints, ABodyFallsFreeOnceItsJointOrTheBodyItIsJoinedToIsGone) {
    const struct {
        const char* label;
        bool destroy_post;
    } cases[] = {{"the joint switched off", false}, {"the post destroyed", true}};
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Object& rod = rod_under_post(c.label);
        // The rods of earlier cases stay in the world, so each case gets a place of its own.
        x += 10;
        post_->transform().translate({x, 0, 0});
        rod.transform().translate({x, 0, 0});
        auto& hinge = join<engine::HingeJoint>(rod);
        steps(25);
        EXPECT_NEAR(rod.transform().position().y, 4.5f, 0.01f) << "held while joined";
        if (c.destroy_post)
            world.destroy(*post_);
        else
            hinge.set_enabled(false);
        steps(25);
        // Starting from 4.5, half a second at ordinary gravity is a fall of about 1.2, down to
        // roughly 3.3. The bound of 3.5 leaves room for the stepping.
        EXPECT_LT(rod.transform().position().y, 3.5f) << "half a second of free fall";
    }
}

TEST_F(Joints, AJointWithoutItsBodiesSaysWhichObjectItIsOnAndHoldsNothing) {
    const struct {
        const char* label;
        bool rod_has_body;
        bool post_has_body;
        const char* says;
    } cases[] = {
        {"no body of its own", false, true, "HingeJoint on \"no body of its own\" needs a Rigidbody on its own object"},
        {"connected to a plain box", true, false, "is connected to \"connected to a plain box_post\", which has no Rigidbody"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Emptied for each case, so that an error logged by the case before cannot satisfy this
        // one.
        app.log().clear_recent();
        engine::Object& post = box(std::string(c.label) + "_post", {0, 5, 0}, {0.2f, 0.2f, 0.2f});
        if (c.post_has_body) add_body(post, {.kinematic = true});
        engine::Object& rod = box(c.label, {0, 4.5f, 0}, {0.1f, 1, 0.1f});
        if (c.rod_has_body) add_body(rod);
        auto& hinge = rod.add<engine::HingeJoint>();
        hinge.connected_body = post;
        steps(2);
        EXPECT_FALSE(hinge.has_rest_pose());
        const auto& lines = app.log().recent();
        // Other lines may have been logged as well, so one error that contains the expected text
        // is enough.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& l) {
            return l.first == engine::LogType::error && l.second.find(c.says) != std::string::npos;
        })) << c.says;
        // Both cases build at the same spot, so the objects are removed and one step runs before
        // the next pair is made.
        world.destroy(rod);
        world.destroy(post);
        steps(1);
    }
}

} // namespace

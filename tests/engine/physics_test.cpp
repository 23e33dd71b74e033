// Trigger events: enter, stay once per physics step, exit; who receives them, in what
// order, and what happens when a side is switched off or destroyed.
#include "physics_scene.hpp"

using engine::Vec3;
using test::trigger_log;

namespace {

// The zone is a trigger without a body that spans -2 to 2 on each axis. Its log is declared after
// it because log_on needs the finished object, and neither may be used once a test has destroyed
// the zone.
class Triggers : public test::PhysicsScene {
protected:
    engine::Object& zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
    test::TriggerLog& zone_log = log_on(zone);

    // A 1 m box with a body, which the zone needs in order to notice it. Being kinematic, it does
    // not fall and stays wherever its transform puts it.
    engine::Object& kinematic_box(const std::string& name, Vec3 position) {
        engine::Object& object = box(name, position, {1, 1, 1});
        add_body(object, {.kinematic = true});
        return object;
    }
};

TEST_F(Triggers, KinematicBoxMovedInAndOutEntersStaysOnceAPhysicsStepAndExits) {
    engine::Object& mover = kinematic_box("mover", {10, 0, 0});
    test::TriggerLog& mover_log = log_on(mover);
    // Two steps outside first, to show that merely existing makes no events.
    steps(2);
    EXPECT_TRUE(zone_log.events.empty());

    mover.transform().set_position({0, 0, 0});
    steps(1);
    app.frame(0.06); // three physics steps in one frame
    steps(1);
    mover.transform().set_position({10, 0, 0});
    steps(3);

    // The first step inside gives the enter alone, the long frame three stays and the single step
    // a fourth. Moving away gives one exit, and the two further steps add nothing.
    EXPECT_EQ(zone_log.events,
              (std::vector<std::string>{"enter mover", "stay mover", "stay mover", "stay mover", "stay mover", "exit mover"}));
    EXPECT_EQ(mover_log.events, (std::vector<std::string>{"enter zone", "stay zone", "stay zone", "stay zone", "stay zone", "exit zone"}));
}

TEST_F(Triggers, BodyFallingThroughEntersOnceStaysAndExitsOnce) {
    box("zone_above", {0, 20, 0}, {10, 1, 10}, true);
    test::TriggerLog& slab = log_on(*world.find("zone_above"));
    engine::Object& faller = ball("faller", {0, 25, 0}, 0.5f);
    add_body(faller);
    // 150 steps are 3 s, well past the 1.11 s at which the ball leaves the slab.
    steps(150);

    // An assertion, because front and back below may not be called on an empty list.
    ASSERT_EQ(slab.count("enter"), 1);
    EXPECT_EQ(slab.count("exit"), 1);
    // From rest, the ball's bottom reaches the slab's top after 4 m (0.90 s) and its top
    // leaves the slab's bottom after 6 m (1.11 s): about ten steps of 0.02 s inside.
    EXPECT_GE(slab.count("stay"), 8);
    EXPECT_LE(slab.count("stay"), 12);
    EXPECT_EQ(slab.events.front(), "enter faller");
    EXPECT_EQ(slab.events.back(), "exit faller");
}

TEST_F(Triggers, ObjectSwitchedOffInsideExitsAtOnceAndEntersAgainWhenSwitchedOn) {
    engine::Object& visitor = kinematic_box("visitor", {0, 0, 0});
    test::TriggerLog& visitor_log = log_on(visitor);
    steps(2);
    ASSERT_EQ(zone_log.events, (std::vector<std::string>{"enter visitor", "stay visitor"}));

    visitor.set_active(false);
    EXPECT_EQ(zone_log.events.back(), "exit visitor") << "the exit comes when the object is switched off, not a step later";
    EXPECT_EQ(visitor_log.events, (std::vector<std::string>{"enter zone", "stay zone"})) << "a switched-off object hears nothing";
    steps(3);
    // Still three events, so the steps do not report the same exit a second time.
    EXPECT_EQ(zone_log.events.size(), 3u);

    // Switched on in the place where it was switched off, the object counts as newly arrived and
    // gets an enter, not a stay.
    visitor.set_active(true);
    steps(1);
    EXPECT_EQ(zone_log.events.back(), "enter visitor");
}

TEST_F(Triggers, DisabledColliderInsideExits) {
    engine::Object& visitor = kinematic_box("visitor", {0, 0, 0});
    steps(1);
    // Only the collider is disabled and its object stays active. No step runs before the check, so
    // the exit has to come from inside this call.
    visitor.get<engine::BoxCollider>()->set_enabled(false);
    EXPECT_EQ(zone_log.events, (std::vector<std::string>{"enter visitor", "exit visitor"}));
}

TEST_F(Triggers, DestroyedVisitorExitsAndItsComponentsHearNothingMore) {
    engine::Object& visitor = kinematic_box("visitor", {0, 0, 0});
    log_on(visitor);
    steps(1);
    world.destroy(visitor);
    steps(1); // the step still sees it; destruction comes at the frame's end
    steps(2);
    // Read from the shared log, because the visitor's own list is gone with it. The zone hears the
    // exit; the destroyed side does not.
    EXPECT_EQ(trigger_log(), (std::vector<std::string>{"zone: enter visitor", "visitor: enter zone", "zone: stay visitor",
                                                       "visitor: stay zone", "zone: exit visitor"}));
}

TEST_F(Triggers, DestroyedZoneGetsNoExitButItsVisitorDoes) {
    engine::Object& visitor = kinematic_box("visitor", {0, 0, 0});
    log_on(visitor);
    steps(1);
    // The same case from the other side: the trigger goes and the visitor stays, so the visitor
    // alone hears the exit.
    world.destroy(zone);
    steps(3);
    EXPECT_EQ(trigger_log(), (std::vector<std::string>{"zone: enter visitor", "visitor: enter zone", "zone: stay visitor",
                                                       "visitor: stay zone", "visitor: exit zone"}));
}

// The zone has no body of its own, so a visitor counts only if it brings one and is not itself a
// trigger. Whether that body is kinematic makes no difference.
TEST_F(Triggers, APairNeedsARigidBodyAndTwoTriggersNeverMeet) {
    struct Case {
        const char* name;
        bool body;
        bool kinematic;
        bool trigger;
        int enters;
    };
    const Case cases[] = {
        {"static_box", false, false, false, 0},     {"static_trigger", false, false, true, 0}, {"kinematic_box", true, true, false, 1},
        {"kinematic_trigger", true, true, true, 0}, {"resting_body", true, false, false, 1},
    };
    for (const Case& c : cases) {
        engine::Object& visitor = box(c.name, {0, 0, 0}, {1, 1, 1}, c.trigger);
        // Gravity is off so that the body that is not kinematic does not begin to fall.
        if (c.body) add_body(visitor, {.kinematic = c.kinematic, .gravity = false});
    }
    steps(1);
    // The visitors overlap each other as well, so only the zone's own log is counted.
    for (const Case& c : cases)
        EXPECT_EQ(std::count(zone_log.events.begin(), zone_log.events.end(), std::string("enter ") + c.name), c.enters) << c.name;
}

// The zone reaches 2 from its centre and a box 0.5, so they meet at 2.5. At 2.51 there is a 1 cm
// gap and no event; at 2.49 they overlap by 1 cm and there is one.
TEST_F(Triggers, ABoxJustOutsideTheZoneIsNotInside) {
    kinematic_box("near", {2.51f, 0, 0});
    kinematic_box("touching", {0, 2.49f, 0});
    steps(3);
    EXPECT_EQ(zone_log.events, (std::vector<std::string>{"enter touching", "stay touching", "stay touching"}));
}

TEST_F(Triggers, KinematicTriggerFindsAStaticCollider) {
    engine::Object& wall = box("wall", {20, 0, 0}, {1, 4, 4});
    test::TriggerLog& wall_log = log_on(wall);
    engine::Object& sensor = box("sensor", {20, 0, 0}, {1, 1, 1}, true);
    // Here the body is on the trigger's side and the wall has none, which is enough for the pair
    // to meet. The log is on the wall, so the solid side is told as well.
    add_body(sensor, {.kinematic = true});
    steps(1);
    EXPECT_EQ(wall_log.events, (std::vector<std::string>{"enter sensor"}));
}

TEST_F(Triggers, ChildColliderOfABodyAlsoTellsTheBodysObject) {
    auto parent = world.make_detached("body");
    parent->transform().set_position({10, 0, 0});
    auto& rigidbody = parent->add<engine::Rigidbody>();
    rigidbody.is_kinematic = true;
    parent->add<test::TriggerLog>();
    // The collider is on the child and the body on the parent, which has no collider. Moving the
    // parent carries the child into the zone.
    auto child = world.make_detached("hand", parent.get());
    child->add<engine::BoxCollider>();
    child->add<test::TriggerLog>();
    engine::Object& body = world.attach(std::move(parent));
    steps(1);
    body.transform().set_position({0, 0, 0});
    steps(1);
    // The zone hears of the collider's object only, while the other side is told twice: first the
    // object with the collider, then the one with the body.
    EXPECT_EQ(trigger_log(), (std::vector<std::string>{"zone: enter hand", "hand: enter zone", "body: enter zone"}));
}

TEST_F(Triggers, EachStepDeliversExitsThenEntersThenStays) {
    engine::Object& staying = kinematic_box("staying", {0, 0, 0});
    engine::Object& leaving = kinematic_box("leaving", {1, 0, 0});
    engine::Object& coming = kinematic_box("coming", {10, 0, 0});
    steps(1);
    // Drops the enters of the first step, so that the log holds the second step alone.
    trigger_log().clear();
    leaving.transform().set_position({10, 10, 0});
    coming.transform().set_position({-1, 0, 0});
    steps(1);
    // Each pair gets one event in a step: the box that has just arrived gets its enter and no stay
    // until the next step.
    EXPECT_EQ(trigger_log(), (std::vector<std::string>{"zone: exit leaving", "zone: enter coming", "zone: stay staying"}));
    (void)staying;
}

TEST_F(Triggers, IgnoredPairMakesNoEvents) {
    engine::Object& visitor = kinematic_box("visitor", {10, 0, 0});
    // The rule is for this one pair of colliders and is set before they meet.
    physics.ignore_collision(*zone.get<engine::BoxCollider>(), *visitor.get<engine::BoxCollider>());
    visitor.transform().set_position({0, 0, 0});
    steps(2);
    EXPECT_TRUE(zone_log.events.empty());

    // Passing false lifts the rule. The box has not moved, but since no enter was ever sent for
    // the pair, its first event is an enter.
    physics.ignore_collision(*zone.get<engine::BoxCollider>(), *visitor.get<engine::BoxCollider>(), false);
    steps(1);
    EXPECT_EQ(zone_log.events, (std::vector<std::string>{"enter visitor"}));
}

TEST_F(Triggers, ScenesTornDownSendNoExits) {
    engine::Object& visitor = kinematic_box("visitor", {0, 0, 0});
    // The visitor and its log survive the unloading, while the zone is removed with the scene.
    world.keep_across_scene_loads(visitor);
    test::TriggerLog& visitor_log = log_on(visitor);
    steps(1);
    world.unload_scene_objects();
    steps(1);
    // Destroying the zone alone would send the visitor an exit; unloading the scene must not, so
    // the enter stays its only event.
    EXPECT_EQ(visitor_log.events, (std::vector<std::string>{"enter zone"}));
}

} // namespace

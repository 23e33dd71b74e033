// Trigger overlaps of every pair of box, sphere and capsule, just inside and just outside,
// where the shapes' bounds overlap but the shapes may not, and on bodies made of several colliders.
#include "physics_scene.hpp"

#include <glm/gtc/quaternion.hpp>

using engine::Vec3;

namespace {

// Places a trigger zone and a visitor in a physics scene, runs a few fixed steps and compares the
// zone's log with the exact events expected. The first group takes one visitor per case and varies
// shape, turn and position around the point of touching. The later fixtures keep one box zone and
// vary what enters it: a body with several child colliders, an ignored collider, a ball that falls
// asleep, and a visitor carried by its ancestors. Logs are attached before the first step, so that
// the enter event is recorded.
enum class Shape { box, sphere, capsule };

struct OverlapCase {
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold nothing
    // but letters, digits and underscores.
    const char* name;
    Shape zone;      // at the origin: box 4 x 4 x 4, sphere of radius 2, capsule of radius 1 and height 4 up y
    // Matters for box zones alone, since a sphere and an upright capsule look the same after a
    // turn about y.
    float zone_turn; // degrees about y
    Shape visitor;   // kinematic: box 1 x 1 x 1, sphere of radius 0.5, capsule of radius 0.4 and height 1.8 up y
    Vec3 at;
    bool inside;
};

class TriggerShapes : public test::PhysicsScene, public ::testing::WithParamInterface<OverlapCase> {
protected:
    // The one flag picks both the size and the role: a zone is large and a trigger, a visitor is
    // small and solid.
    void add_shape(engine::Object& object, Shape shape, bool zone) {
        switch (shape) {
        case Shape::box: {
            auto& box = object.add<engine::BoxCollider>();
            box.size = zone ? Vec3(4) : Vec3(1);
            box.is_trigger = zone;
            break;
        }
        case Shape::sphere: {
            auto& sphere = object.add<engine::SphereCollider>();
            sphere.radius = zone ? 2 : 0.5f;
            sphere.is_trigger = zone;
            break;
        }
        case Shape::capsule: {
            auto& capsule = object.add<engine::CapsuleCollider>();
            capsule.radius = zone ? 1 : 0.4f;
            capsule.height = zone ? 4 : 1.8f;
            capsule.is_trigger = zone;
            break;
        }
        }
    }
};

TEST_P(TriggerShapes, VisitorIsInsideExactlyWhenTheShapesMeet) {
    const OverlapCase& c = GetParam();
    auto zone = world.make_detached("zone");
    // The zone is turned and given its collider while still detached, so it joins the world
    // complete.
    zone->transform().set_rotation(glm::angleAxis(glm::radians(c.zone_turn), Vec3(0, 1, 0)));
    add_shape(*zone, c.zone, true);
    test::TriggerLog& log = log_on(world.attach(std::move(zone)));
    auto visitor = world.make_detached("visitor");
    visitor->transform().set_position(c.at);
    add_shape(*visitor, c.visitor, false);
    // A kinematic body is not moved by gravity or contacts, so the visitor stays exactly at the
    // case's position through both steps.
    add_body(world.attach(std::move(visitor)), {.kinematic = true});
    steps(2);
    // The first step gives the enter and the second the stay. Comparing whole lists also catches a
    // doubled enter or a stray exit.
    const std::vector<std::string> inside{"enter visitor", "stay visitor"};
    EXPECT_EQ(log.events, c.inside ? inside : std::vector<std::string>());
}

// Touching distances follow from the sizes. Box and sphere faces meet at 2 + 0.5 = 2.5, so 2.45 is
// in and 2.55 out. A box turned by 45 degrees reaches 2.83 along x, so its corner meets the sphere
// at 3.33. For the sphere zone, a box at (2, 2) has its nearest corner at (1.5, 1.5), 2.12 away
// and beyond the radius of 2, though the bounds overlap. The capsule's core runs from y = -1 to 1,
// so a sphere at (1, 2.4) is 1.72 from its end, more than 1 + 0.5.
INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerShapes,
    ::testing::Values(OverlapCase{"box_sphere_face_in", Shape::box, 0, Shape::sphere, {2.45f, 0, 0}, true},
                      OverlapCase{"box_sphere_face_out", Shape::box, 0, Shape::sphere, {2.55f, 0, 0}, false},
                      OverlapCase{"turned_box_sphere_corner_in", Shape::box, 45, Shape::sphere, {3.25f, 0, 0}, true},
                      OverlapCase{"turned_box_sphere_corner_out", Shape::box, 45, Shape::sphere, {3.4f, 0, 0}, false},
                      OverlapCase{"turned_box_sphere_in_bounds_only", Shape::box, 45, Shape::sphere, {2.6f, 0, 2.6f}, false},
                      OverlapCase{"box_capsule_in", Shape::box, 0, Shape::capsule, {2.35f, 0, 0}, true},
                      OverlapCase{"box_capsule_out", Shape::box, 0, Shape::capsule, {2.45f, 0, 0}, false},
                      OverlapCase{"box_box_in", Shape::box, 0, Shape::box, {0, 2.45f, 0}, true},
                      OverlapCase{"turned_box_box_in_bounds_only", Shape::box, 45, Shape::box, {2.5f, 0, 2.5f}, false},
                      OverlapCase{"sphere_box_face_in", Shape::sphere, 0, Shape::box, {2.45f, 0, 0}, true},
                      OverlapCase{"sphere_box_corner_in", Shape::sphere, 0, Shape::box, {1.8f, 1.8f, 0}, true},
                      OverlapCase{"sphere_box_in_bounds_only", Shape::sphere, 0, Shape::box, {2.0f, 2.0f, 0}, false},
                      OverlapCase{"sphere_sphere_in", Shape::sphere, 0, Shape::sphere, {0, 0, 2.45f}, true},
                      OverlapCase{"sphere_sphere_out", Shape::sphere, 0, Shape::sphere, {0, 0, 2.55f}, false},
                      OverlapCase{"sphere_capsule_end_in", Shape::sphere, 0, Shape::capsule, {0, 2.85f, 0}, true},
                      OverlapCase{"capsule_sphere_side_in", Shape::capsule, 0, Shape::sphere, {1.45f, 0, 0}, true},
                      OverlapCase{"capsule_sphere_side_out", Shape::capsule, 0, Shape::sphere, {1.55f, 0, 0}, false},
                      OverlapCase{"capsule_sphere_end_in", Shape::capsule, 0, Shape::sphere, {0.8f, 2.0f, 0}, true},
                      OverlapCase{"capsule_sphere_in_bounds_only", Shape::capsule, 0, Shape::sphere, {1.0f, 2.4f, 0}, false},
                      OverlapCase{"capsule_box_in_bounds_only", Shape::capsule, 0, Shape::box, {1.3f, 2.3f, 0}, false},
                      OverlapCase{"capsule_capsule_in", Shape::capsule, 0, Shape::capsule, {1.35f, 0, 0}, true},
                      OverlapCase{"capsule_capsule_out", Shape::capsule, 0, Shape::capsule, {1.45f, 0, 0}, false}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

class TriggerBodies : public test::PhysicsScene {
protected:
    // The base class is built first, so its world is ready here, and the zone must stay declared
    // before the log that refers to it.
    engine::Object& zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
    test::TriggerLog& zone_log = log_on(zone);
};

TEST_F(TriggerBodies, OnlyTheCollidersOfABodyThatAreInsideEnter) {
    auto parent = world.make_detached("body");
    parent->transform().set_position({5, 0, 0});
    parent->add<engine::Rigidbody>().is_kinematic = true;
    // The body stands at x = 5, so the centres land at 8, 2 and 5. The zone ends at 2, which
    // leaves "near" astride its face and the other two clear.
    for (const auto& [name, x] : {std::pair{"far", 3.0f}, std::pair{"near", -3.0f}, std::pair{"outside", 0.0f}}) {
        auto child = world.make_detached(name, parent.get());
        child->transform().set_local_position({x, 0, 0});
        child->add<engine::BoxCollider>();
    }
    world.attach(std::move(parent));
    steps(2);
    // The log names the child that holds the collider, not the body above it.
    EXPECT_EQ(zone_log.events, (std::vector<std::string>{"enter near", "stay near"}));
}

TEST_F(TriggerBodies, AnIgnoredColliderOfABodyStaysOutWhileTheOtherEnters) {
    auto parent = world.make_detached("body");
    parent->add<engine::Rigidbody>().is_kinematic = true;
    // Kept while building, because the collider has to be named to the physics after its tree has
    // been handed to the world.
    engine::Collider* ghost = nullptr;
    for (const char* name : {"ghost", "hand"}) {
        auto child = world.make_detached(name, parent.get());
        auto& collider = child->add<engine::BoxCollider>();
        if (std::string(name) == "ghost") ghost = &collider;
    }
    world.attach(std::move(parent));
    // Must come before the first step, or the ghost's enter would already be logged. Both children
    // sit at the zone's centre, so their position cannot explain the difference.
    physics.ignore_collision(*zone.get<engine::BoxCollider>(), *ghost);
    steps(1);
    EXPECT_EQ(zone_log.events, (std::vector<std::string>{"enter hand"}));
}

TEST_F(TriggerBodies, ABallAsleepInsideStaysWithoutAnExit) {
    // The floor's top is at -2.5 + 0.5 = -2, so a ball of radius 0.5 centred at -1.5 starts at
    // rest on it, inside the zone.
    box("floor", {0, -2.5f, 0}, {20, 1, 20});
    // The new reference hides the fixture's method of the same name even in its own initialiser,
    // hence the explicit this.
    engine::Object& ball = this->ball("ball", {0, -1.5f, 0}, 0.5f);
    engine::Rigidbody& body = add_body(ball);
    steps(300);
    // Stops the test if the ball is still awake, since the counts below would then say nothing
    // about sleeping bodies.
    ASSERT_TRUE(body.is_sleeping());
    // Taken once the ball sleeps, so the ten further stays, one a step, come from a sleeping body.
    const int stays = zone_log.count("stay");
    steps(10);
    EXPECT_EQ(zone_log.count("enter"), 1);
    EXPECT_EQ(zone_log.count("exit"), 0);
    EXPECT_EQ(zone_log.count("stay"), stays + 10);
}

} // namespace

namespace {

// How a visitor's ancestors are moved to take it into the zone; it never moves itself.
struct AncestorMove {
    const char* name;
    bool grandparent; // the move is made on the grandparent rather than the parent
    Vec3 position;
    float turn; // degrees about y
};

class AncestorMoves : public test::PhysicsScene, public ::testing::WithParamInterface<AncestorMove> {
protected:
    engine::Object& zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
    test::TriggerLog& zone_log = log_on(zone);
};

TEST_P(AncestorMoves, AVisitorCarriedByItsAncestorsEntersAndLeaves) {
    const AncestorMove& c = GetParam();
    // The visitor sits 10 m along x from its parent, which stands at the origin of its own parent.
    auto top = world.make_detached("top");
    top->transform().set_position({0, 0, 0});
    auto middle = world.make_detached("middle", top.get());
    auto visitor = world.make_detached("visitor", middle.get());
    visitor->transform().set_local_position({10, 0, 0});
    visitor->add<engine::BoxCollider>();
    // The body is on the visitor itself, so the ancestors that move have none of their own.
    visitor->add<engine::Rigidbody>().is_kinematic = true;
    engine::Object& root = world.attach(std::move(top));
    // The root's one child is "middle", the visitor's parent.
    engine::Object& mover = c.grandparent ? root : *root.children().front();
    steps(2);
    // At x = 10 the visitor is well outside the zone, so the enter checked later can come from
    // nothing but the move.
    EXPECT_TRUE(zone_log.events.empty());

    // Both kinds of move end at the origin. A shift gives -10 + 10 = 0; a turn of 90 degrees takes
    // (10, 0, 0) to (0, 0, -10), which the shift of 10 along z cancels.
    mover.transform().set_local_position(c.position);
    mover.transform().set_local_rotation(glm::angleAxis(glm::radians(c.turn), Vec3(0, 1, 0)));
    steps(1);
    mover.transform().set_local_position({0, 0, 0});
    // The quaternion takes w first, so this is no rotation, and the visitor is back at x = 10.
    mover.transform().set_local_rotation(engine::Quat(1, 0, 0, 0));
    steps(1);
    // One step inside and one outside leave no room for a stay between the two events.
    EXPECT_EQ(zone_log.events, (std::vector<std::string>{"enter visitor", "exit visitor"}));
}

INSTANTIATE_TEST_SUITE_P(Carried, AncestorMoves,
                         ::testing::Values(AncestorMove{"parent_moves", false, {-10, 0, 0}, 0},
                                           AncestorMove{"parent_turns", false, {0, 0, 10}, 90},
                                           AncestorMove{"grandparent_moves", true, {-10, 0, 0}, 0},
                                           AncestorMove{"grandparent_turns", true, {0, 0, 10}, 90}),
                         [](const ::testing::TestParamInfo<AncestorMove>& info) { return std::string(info.param.name); });

} // namespace

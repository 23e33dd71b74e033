// The rising zombie and the trigger that switches on another trigger.
#include "trigger_scene.hpp"

#include "engine/mesh_renderer.hpp"
#include "engine/particle_system.hpp"
#include "game/edge_climb_trigger_activate.hpp"
#include "game/enemyactive.hpp"

namespace {

using engine::Vec3;

// Sets up a hidden zombie with a trigger around it and a dust effect elsewhere, then brings a body
// near and watches the effect, the rigid body and the renderer change. The last test uses the
// plain trigger scene for a zone that enables a second collider.
class RisingZombie : public test::TriggerScene {
public:
    // The two objects are member initialisers and so exist before this body runs. The zombie
    // starts kinematic and unseen, the state that waking it must change.
    RisingZombie() {
        effect.add<engine::ParticleSystem>().duration = 2;
        risen.transform().set_position({5, 0, 5});
        risen.transform().set_euler_angles({0, 90, 0});
        auto& reach = risen.add<engine::SphereCollider>();
        reach.is_trigger = true;
        // Visitors stop at (5, 0, 6), one unit from the centre and well within 3.
        reach.radius = 3;
        risen.add<engine::Rigidbody>().is_kinematic = true;
        risen.add<engine::MeshRenderer>().set_enabled(false);
        risen.add<enemyactive>().act = effect;
    }

    engine::Object& effect = app.world().create("rise_dust");
    engine::Object& risen = app.world().create("hidden_zombie");
};

TEST_F(RisingZombie, RisesWhenSomethingTaggedLowerCasePlayerComesNear) {
    engine::Object& visitor = body("visitor", "player", outside);
    steps(1);
    visitor.transform().set_position({5, 0, 6});
    steps(1);
    // The effect was created without a position, so matching place and turn show that it was moved
    // to the zombie before playing.
    EXPECT_EQ(effect.transform().position(), Vec3(5, 0, 5));
    EXPECT_FLOAT_EQ(effect.transform().euler_angles().y, 90);
    EXPECT_TRUE(effect.get<engine::ParticleSystem>()->is_playing());
    EXPECT_FALSE(risen.get<engine::Rigidbody>()->is_kinematic) << "physics takes the body over";
    // Dust and physics start in the step of the enter, but the renderer waits: still off after 0.9
    // seconds, on by 1.1.
    seconds(0.9);
    EXPECT_FALSE(risen.get<engine::MeshRenderer>()->enabled());
    seconds(0.2);
    EXPECT_TRUE(risen.get<engine::MeshRenderer>()->enabled()) << "the zombie shows a second after the player came";
}

// Tags are compared with their case. Two seconds is longer than the one-second wait, so a late
// rise would be caught too.
TEST_F(RisingZombie, TheObjectivesPlayerTagDoesNotWakeIt) {
    engine::Object& visitor = player(outside);
    steps(1);
    visitor.transform().set_position({5, 0, 6});
    seconds(2);
    EXPECT_FALSE(effect.get<engine::ParticleSystem>()->is_playing());
    EXPECT_TRUE(risen.get<engine::Rigidbody>()->is_kinematic);
    EXPECT_FALSE(risen.get<engine::MeshRenderer>()->enabled());
}

using EdgeClimb = test::TriggerScene;

TEST_F(EdgeClimb, AnythingEnteringTheEdgeClimbTriggerSwitchesOnTheOther) {
    engine::Object& climb = app.world().create("climb_trigger");
    auto& second = climb.add<engine::BoxCollider>();
    second.is_trigger = true;
    // Switched off beforehand, so that the zone's work can be seen.
    second.set_enabled(false);
    zone<EdgeClimbTriggerActivate>({0, 0, 0}).triggerToActivate = climb;
    // A zombie rather than a player, to show that the tag plays no part.
    engine::Object& passer_by = zombie(outside);
    steps(2);
    EXPECT_FALSE(second.enabled());
    passer_by.transform().set_position({0, 0, 0});
    steps(1);
    EXPECT_TRUE(second.enabled());
}

} // namespace

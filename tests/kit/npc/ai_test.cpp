// The NPC brain: what it sees and hears, who it takes for an enemy, how it hunts and strikes.
#include "npc_scene.hpp"

#include "kit/npc/noise.hpp"
#include "kit/npc/npc_registry.hpp"

namespace {

using engine::Vec3;
using test::NPCScene;

// Places brains, players and walls on a floor, lets time pass and checks whom each brain picks,
// where it walks and what it strikes. A brain notices others in its think cycle, so targets are
// read after a run, while direct sight questions, noises and registry changes are checked at once.
// Facing and distance decide most outcomes, and brains look along this vector unless a test turns
// them round. Registered brains are shared through one registry per application, which is why
// tests with several cases destroy what they made.
constexpr Vec3 north{0, 0, 1};

class Brain : public NPCScene {};

TEST_F(Brain, SeesThePlayerInItsViewAndNotBehindAWallOrItsBackOrBeyondItsRange) {
    const struct {
        const char* label;
        Vec3 player_at;
        bool wall_between;
        bool seen;
    } cases[] = {
        {"straight ahead", {0, 0, 10}, false, true},
        {"ahead, a little aside", {4, 0, 10}, false, true},
        {"behind a wall", {0, 0, 10}, true, false},
        {"behind its back", {0, 0, -10}, false, false},
        {"beyond its view distance (30)", {0, 0, 31}, false, false},
    };
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case far from the last, so nothing of one stands in the view of another.
        x += 200;
        std::vector<engine::Object*> made;
        // Halfway between the two and 3 high from the floor up, so it blocks the line at eye
        // height.
        if (c.wall_between) made.push_back(&wall({x, 1.5f, 5}, {6, 3, 0.5f}));
        engine::Object& p = player(c.player_at + Vec3(x, 1, 0));
        made.push_back(&p);
        kit::AI& brain = npc("zombie", {x, 0, 0}, north);
        made.push_back(&brain.object());
        // Asks for plain sight before a think cycle has run; the target and state below show what
        // the brain makes of it.
        EXPECT_EQ(brain.can_see(p, kit::player_eye_height(p)), c.seen);
        run(0.5);
        EXPECT_EQ(brain.target.get() == &p, c.seen) << "it notices what it sees, and only that";
        EXPECT_EQ(brain.state() == kit::AIState::hunt, c.seen);
        // Cleared case by case, with a short run after it, so no earlier brain or player lingers.
        for (engine::Object* o : made)
            app.world().destroy(*o);
        run(0.05);
    }
}

TEST_F(Brain, HuntsThePlayerAcrossTheNavigationMeshAndStrikesItWithinReach) {
    engine::Object& p = player({0, 1, 12});
    kit::AI& brain = npc("zombie", {0, 0, 0}, north, kit::faction_zombies, true, true);
    auto& claws = *brain.attack_component();
    // An unusual amount, so the hit that arrives can be recognised as coming from these claws.
    claws.damage = 7;
    auto* walker = brain.agent();
    run(1.0);
    ASSERT_EQ(brain.target.get(), &p);
    EXPECT_TRUE(brain.animator()->get_bool("walking"));
    // Measured after the brain has noticed the player, so the second that follows is spent
    // walking; at least 1.5 units must be gained in it.
    const float start_gap = engine::distance(brain.transform().position(), p.transform().position());
    run(1.0);
    EXPECT_LT(engine::distance(brain.transform().position(), p.transform().position()), start_gap - 1.5f) << "it walks towards the player";
    EXPECT_NEAR(walker->destination().z, 12.0f, 0.5f);

    // Returns the time it took; reaching the limit of 10 means that no hit came.
    const double took = run_until([&] { return !p.get<test::HitTaker>()->hits.empty(); }, 10);
    ASSERT_LT(took, 10) << "the zombie never reached the player";
    const kit::Hit& hit = p.get<test::HitTaker>()->hits.front();
    EXPECT_EQ(hit.damage, 7);
    EXPECT_FALSE(hit.is_player);
    EXPECT_EQ(hit.attacker.get(), &brain.object());
    EXPECT_TRUE(brain.animator()->get_bool("attacking"));
    EXPECT_TRUE(walker->is_stopped()) << "it stands while it strikes";
}

TEST_F(Brain, TheDestinationFollowsAMovingPlayerAtABoundedRate) {
    engine::Object& p = player({0, 1, 15});
    kit::AI& brain = npc("zombie", {0, 0, 0}, north, kit::faction_zombies, true, true);
    // Thinks ten times as often as it may choose a new destination, so only the second interval
    // can hold the destination back.
    brain.thinkInterval = 0.1f;
    brain.destinationInterval = 1.0f;
    run(0.5);
    ASSERT_EQ(brain.target.get(), &p);
    const Vec3 first = brain.agent()->destination();
    p.transform().set_position({6, 1, 15});
    // Just 0.8 s have passed since the start, less than the interval of 1, so the first
    // destination must still stand although the player has moved 6 aside.
    run(0.3);
    EXPECT_NEAR(brain.agent()->destination().x, first.x, 0.01f) << "no new destination within the interval";
    run(1.0);
    EXPECT_NEAR(brain.agent()->destination().x, 6.0f, 0.5f);
}

TEST_F(Brain, HearsANoiseWithinBothItsRadiusAndItsHearingRangeAndGoesToLook) {
    const struct {
        const char* label;
        float noise_distance, radius;
        bool heard;
    } cases[] = {
        {"near and loud", 10, 30, true},
        {"outside the noise's radius", 20, 15, false},
        {"beyond the hearing range (40)", 45, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kit::AI& brain = npc(c.label, {0, 0, 0}, north, kit::faction_zombies, true);
        run(0.1);
        // Made behind the brain's back with no player about, so sight has no part in it. At 20
        // away a radius of 15 is too small, though the brain could hear that far; at 45 the radius
        // reaches but the hearing does not.
        kit::make_noise(app, {0, 0, -c.noise_distance}, c.radius);
        // No frame runs in between: the noise changes the state straight away.
        EXPECT_EQ(brain.state() == kit::AIState::alert, c.heard);
        app.world().destroy(brain.object());
        run(0.1);
    }
}

TEST_F(Brain, ZombiesLeaveEachOtherAloneAndThePlayersSideGoesForThem) {
    // a looks at b's back, b looks ahead to where the guard will stand.
    kit::AI& a = npc("zombie_a", {0, 0, 0}, north);
    kit::AI& b = npc("zombie_b", {0, 0, 6}, north);
    // Time for several thoughts: a has b in view 6 units ahead, and still takes no target.
    run(1.0);
    EXPECT_EQ(a.target.get(), nullptr);
    EXPECT_EQ(b.target.get(), nullptr);

    // Turned to face both zombies, b at 6 units and a at 12, so the choice between them rests on
    // distance.
    kit::AI& guard = npc("guard", {0, 0, 12}, -north, kit::faction_player_side);
    run(1.0);
    EXPECT_EQ(guard.target.get(), &b.object()) << "the nearest zombie in view";
    EXPECT_EQ(guard.target_brain(), &b);
    EXPECT_EQ(guard.targetEyeHeight, b.eyeHeight);
    EXPECT_EQ(b.target.get(), &guard.object()) << "and the zombie it faces goes for the guard";
}

TEST_F(Brain, TheRegistryHoldsLiveBrainsByFactionAndSwitchingOffEndsTheThinking) {
    kit::AI& a = npc("zombie_a", {0, 0, 0}, north);
    npc("zombie_b", {5, 0, 0}, north);
    kit::AI& guard = npc("guard", {-5, 0, 0}, north, kit::faction_player_side);
    auto& registry = kit::NPCRegistry::of(app);
    EXPECT_EQ(registry.faction(kit::faction_zombies).size(), 2u);
    EXPECT_EQ(registry.faction(kit::faction_player_side).size(), 1u);
    EXPECT_EQ(registry.count(), 3u);

    // Taken while the three brains think, to compare with the count after one is switched off.
    const auto routines = app.scheduler().running_count();
    a.object().set_active(false);
    EXPECT_FALSE(registry.contains(a));
    EXPECT_EQ(app.scheduler().running_count(), routines - 1) << "its think cycle belongs to its object";
    // This brain has already left by being switched off, and leaving again changes nothing. With
    // the guard gone too, one of three remains.
    a.leave_registry();
    guard.leave_registry();
    EXPECT_EQ(registry.count(), 1u);
    // Switching on enters the brain again without any other call.
    a.object().set_active(true);
    EXPECT_TRUE(registry.contains(a));
}

} // namespace

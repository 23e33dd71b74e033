// Zombie damage and the kill count: provocation, explosions, headshots, the counter that
// completes the mission, and body parts that lost their brain.
#include "zombie_scene.hpp"

#include "kit/npc/npc_registry.hpp"

namespace {

using engine::Vec3;

// Sends hits into single body parts and follows them to the zombie's health, its brain and the
// mission state. A part passes its hit to the CharacterDamage of its zombie, which lowers
// hitPoints and may provoke the brain; a death lowers i_totSoldier and can complete the mission.
// Where a table of cases spawns a new zombie each time, the loop destroys the old one and runs a
// frame before the next case.
class ZombieDamage : public test::ZombieScene {};

TEST_F(ZombieDamage, AShotThatLeavesItStandingMakesItFlinch) {
    engine::Object& p = player({0, 1, -5});
    CharacterDamage& z = zombie(ragdoll);
    run(frame_seconds);
    EXPECT_FALSE(z.brain()->flinching());
    shoot(part(z, "LeftArm"), 20, p.transform().position(), &p);
    app.frame(frame_seconds);
    EXPECT_TRUE(z.brain()->flinching());
    // The flinch carries the time stamp of the attack itself, so the two must be exactly equal.
    EXPECT_DOUBLE_EQ(z.brain()->flinched_at(), z.brain()->attackedTime);
    run(0.35);
    EXPECT_FALSE(z.brain()->flinching());
}

// Provoking takes three things: health below two thirds, an attacker, and a hit that is no blast.
// The health before the hit decides: 70 of 100 is above 66.7 and does not provoke, although the 5
// points of this hit bring it down to 65.
TEST_F(ZombieDamage, AHitProvokesBelowTwoThirdsOfTheHealthFromAnAttackerButNeverFromABlast) {
    engine::Object& p = player({0, 1, -5});
    const struct {
        const char* label;
        float hit_points;
        bool with_attacker, explosion, provoked;
    } cases[] = {
        {"at 0.6 by the player", 60, true, false, true},
        {"at 0.7 by the player", 70, true, false, false},
        {"at 0.6 by a blast", 60, true, true, false},
        {"at 0.6 with no attacker", 60, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CharacterDamage& z = zombie(ragdoll);
        z.hitPoints = c.hit_points;
        shoot(part(z, "Chest"), 5, p.transform().position(), c.with_attacker ? &p : nullptr, c.explosion);
        kit::AI& brain = *z.brain();
        EXPECT_EQ(brain.provoked, c.provoked);
        // Comparing two truths covers both outcomes in one line: the target is the player when
        // provoked and is not the player otherwise.
        EXPECT_EQ(brain.target.get() == &p, c.provoked);
        EXPECT_EQ(brain.playerAttacked, c.provoked);
        if (c.provoked) {
            EXPECT_FLOAT_EQ(brain.targetEyeHeight, 0.5f) << "a quarter of the player's 2-unit capsule";
        }
        // The hit costs its 5 points in every case; whether it provokes has no effect on the
        // damage.
        EXPECT_FLOAT_EQ(z.hitPoints, c.hit_points - 5);
        app.world().destroy(z.object());
        run(frame_seconds);
    }
}

TEST_F(ZombieDamage, AnotherCharactersHitProvokesOnlyAcrossFactions) {
    const struct {
        const char* label;
        int attacker_faction;
        bool provoked;
    } cases[] = {{"a zombie", kit::faction_zombies, false}, {"the player's side", kit::faction_player_side, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CharacterDamage& z = zombie(ragdoll);
        CharacterDamage& other = zombie(ragdoll, {0, 0, 3});
        // Only the attacker's faction is set; the zombie that is hit keeps the one it was spawned
        // with.
        other.brain()->factionNum = c.attacker_faction;
        // At 60 the health is already low enough to provoke, which leaves the faction as the only
        // thing that decides.
        z.hitPoints = 60;
        hit(part(z, "Chest"), part(z, "Chest").object(), 5, other.transform().position(), false, false, &other.object());
        EXPECT_EQ(z.brain()->provoked, c.provoked);
        EXPECT_EQ(z.brain()->target.get() == &other.object(), c.provoked);
        EXPECT_EQ(z.brain()->target_brain() == other.brain(), c.provoked);
        app.world().destroy(z.object());
        app.world().destroy(other.object());
        run(frame_seconds);
    }
}

// The limit is strict: 14.9 units count and 15 do not. Each case kills its zombie with the head
// hit, so the cases differ only in distance and in being a blast.
TEST_F(ZombieDamage, AHeadPartKillCountsAHeadshotFromLessThan15UnitsAndNeverFromABlast) {
    engine::Object& p = player({0, 1, -30});
    const struct {
        const char* label;
        float distance;
        bool explosion;
        int headshots;
    } cases[] = {
        {"from 10 units", 10, false, 1}, {"from 14.9 units", 14.9f, false, 1}, {"from 15 units", 15, false, 0},
        {"from 20 units", 20, false, 0}, {"a blast 2 units away", 2, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Headshots add up in the mission state and lines in the log, so without this reset the
        // 15-unit case would read 2 instead of 0.
        state() = {};
        // Ten are left, so one death brings the count to 9 and does not complete the mission.
        state().i_totSoldier = 10;
        app.log().clear_recent();
        CharacterDamage& z = zombie(ragdoll);
        LocationDamage& head = part(z, "Head");
        // The distance comes from the shot's origin given here, not from where the player stands:
        // the player is 30 units back along z, yet the 10-unit case counts.
        shoot(head, 200, head.transform().position() - Vec3(0, 0, c.distance), &p, c.explosion);
        EXPECT_LE(z.hitPoints, 0);
        EXPECT_EQ(state().i_tot_headShot, c.headshots);
        EXPECT_EQ(count_logged("HeadShoot 1"), c.headshots);
        app.world().destroy(z.object());
        run(frame_seconds);
    }
}

// The count belongs to the head part, not to the kill. A chest hit kills first and counts nothing,
// the first head hit on the dead zombie counts one, and the part then remembers it, so a second
// head hit adds nothing.
TEST_F(ZombieDamage, AHeadPartCountsOnceAndStillCountsOnAZombieAnotherHitKilled) {
    engine::Object& p = player({0, 1, -5});
    state().i_totSoldier = 10;
    CharacterDamage& z = zombie(ragdoll);
    LocationDamage& head = part(z, "Head");
    shoot(part(z, "Chest"), 500, {0, 1.5f, -5}, &p);
    ASSERT_LE(z.hitPoints, 0);
    EXPECT_EQ(state().i_tot_headShot, 0) << "the killing hit was not on the head";
    shoot(head, 10, {0, 1.7f, -5}, &p);
    EXPECT_EQ(state().i_tot_headShot, 1);
    EXPECT_TRUE(head.counted_headshot());
    shoot(head, 10, {0, 1.7f, -5}, &p);
    EXPECT_EQ(state().i_tot_headShot, 1);
    EXPECT_EQ(state().i_totSoldier, 9) << "the dead zombie died once";
}

TEST_F(ZombieDamage, AHeadPartMultipliesThePlayersHitsOnly) {
    engine::Object& p = player({0, 1, -5});
    CharacterDamage& z = zombie(ragdoll);
    // The head triples the player's damage: 100 - 3 x 10 = 70.
    shoot(part(z, "Head"), 10, {0, 1.7f, -5}, &p);
    EXPECT_FLOAT_EQ(z.hitPoints, 70) << "three times 10";
    // The same part and the same 10 points, but not sent as the player's hit, so there is no
    // factor and 70 becomes 60.
    hit(part(z, "Head"), part(z, "Head").object(), 10, {0, 1.7f, -5}, false);
    EXPECT_FLOAT_EQ(z.hitPoints, 60);
}

// The count is not held at zero. Starting from 0, a death takes it to -1, the counter shows the
// minus sign and the mission still completes, so the test is for zero or below and not for exactly
// zero.
TEST_F(ZombieDamage, EveryDeathLowersTheCountAndTheOneThatReachesZeroOrBelowCompletesTheMission) {
    player({0, 1, -5});
    const struct {
        int before;
        const char* shown;
        bool complete;
    } cases[] = {{2, "1", false}, {1, "0", true}, {0, "-1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        state() = {};
        state().i_totSoldier = c.before;
        CharacterDamage& z = zombie(ragdoll);
        // No attacker is given: a death lowers the count whoever caused it.
        shoot(part(z, "Chest"), 150, {0, 1.5f, -5}, nullptr);
        EXPECT_EQ(state().i_totSoldier, c.before - 1);
        EXPECT_EQ(counter(), c.shown);
        EXPECT_EQ(state().is_complete, c.complete);
        EXPECT_EQ(app.world().find("mission_complete_timer") != nullptr, c.complete);
        app.world().destroy(z.object());
        // A timer left over from the case before would be found by name in the next one and would
        // spoil its check.
        if (auto* timer = app.world().find("mission_complete_timer")) app.world().destroy(*timer);
        run(frame_seconds);
    }
}

// The three-second wait must not live on the zombie, whose object is gone one frame after the
// kill. It belongs to the separate mission_complete_timer object, which outlasts it.
TEST_F(ZombieDamage, TheResultSceneLoadsThreeSecondsAfterTheCompletingDeathThoughTheZombieWentAtOnce) {
    player({0, 1, -5});
    state().i_totSoldier = 1;
    CharacterDamage& z = zombie(replaced);
    shoot(part(z, "Chest"), 150, {0, 1.5f, -5}, nullptr);
    app.frame(frame_seconds);
    EXPECT_EQ(app.world().find(replaced), nullptr) << "replaced by its dead body at once";
    EXPECT_NE(app.world().find("zombie_dead_body"), nullptr);
    // With the frame above this stays just short of three seconds; the further 0.2 s go past them.
    run(2.85);
    EXPECT_NE(app.scenes().active(), "level_end");
    run(0.2);
    EXPECT_EQ(app.scenes().active(), "level_end");
    EXPECT_TRUE(state().is_complete);
}

TEST_F(ZombieDamage, ABodyPartWithoutItsBrainLogsAndLosesTheHit) {
    engine::Object& p = player({0, 1, -5});
    CharacterDamage& z = zombie(ragdoll);
    engine::Object& brainless_zombie = app.world().create("brainless");
    // This object has an AI but no CharacterDamage, so the link is set and there is still nothing
    // to take the damage.
    brainless_zombie.add<kit::AI>();
    const struct {
        const char* label;
        engine::Object* brain;
    } cases[] = {{"no brain set", nullptr}, {"a brain without CharacterDamage", &brainless_zombie}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        app.log().clear_recent();
        LocationDamage& chest = part(z, "Chest");
        // Replaces the link to the part's own zombie. That zombie serves both cases, and its
        // health has to stay at 100 through both.
        chest.AIComponent = c.brain;
        shoot(chest, 30, {0, 1.5f, -5}, &p);
        EXPECT_EQ(count_logged(std::string(LocationDamage::missing_brain_message)), 1);
        EXPECT_EQ(count_logged("Damage"), 0);
        EXPECT_FLOAT_EQ(z.hitPoints, 100);
    }
    EXPECT_EQ(std::string(LocationDamage::missing_brain_message), "<color=red>LocationDamage:</color> NPC body part hit without reference "
                                                                  "to its main AI script component, please set reference in inspector.");
}

} // namespace

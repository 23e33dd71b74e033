// The player's gun: the magazine filling from the carried ammunition, shots from the camera
// inside the spread cone, the magazine as triggers are pulled, the timed reload and the
// melee swing.
#include "kit/weapon_behavior.hpp"
#include "kit/weapons/shot_trail.hpp"

#include "player_rig.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Exercises one gun through its public fields: a test sets rounds, rates and delays, calls fire()
// or reload(), and reads back the rounds, the recorded hits or the sounds played. The reload
// arithmetic is checked on a bare gun outside a scene, the rest on the first gun of a player rig,
// with frames of 0.02 s moving its timers on. HitTarget components collect what lands on them, so
// their hit lists stand for the shots that struck. The spread follows the seed of the run, which
// makes a pattern repeatable.
TEST(WeaponBehavior, ReloadFillsTheMagazineFromTheCarriedAmmunition) {
    // A reload moves the smaller of the missing and the carried rounds. With 3 of 10 loaded, 7 are
    // missing: 100 carried become 93, but 4 carried all go in and give 7. With 12 of 10 loaded
    // nothing is missing, and the surplus must not flow back into the carried rounds.
    const struct {
        const char* label;
        int ammo, clip, left;
        int ammo_after, left_after;
    } cases[] = {
        {"plenty carried", 100, 10, 3, 93, 10},
        {"less carried than missing", 4, 10, 3, 0, 7},
        {"nothing carried", 0, 10, 3, 0, 3},
        {"magazine already full", 50, 10, 10, 50, 10},
        {"more loaded than the magazine holds", 50, 10, 12, 50, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kit::WeaponBehavior gun;
        gun.ammo = c.ammo;
        gun.bulletsPerClip = c.clip;
        gun.bulletsLeft = c.left;
        gun.reload();
        EXPECT_EQ(gun.ammo, c.ammo_after);
        EXPECT_EQ(gun.bulletsLeft, c.left_after);
    }
}

} // namespace

namespace {

class Gunfire : public test::PlayerScene {
protected:
    // A fixed default seed gives the spread the same draws in each run of the tests.
    explicit Gunfire(std::uint64_t seed = 1) : PlayerScene(seed) {}

    // The camera sits at (0, 1.8, 0) looking along +z.
    test::Rig rig = player_rig();
    kit::WeaponBehavior& gun = *rig.guns[0];

    test::HitTarget& target(const std::string& name, engine::Vec3 position, engine::Vec3 size) {
        return box(name, position, size).add<test::HitTarget>();
    }
};

TEST_F(Gunfire, ShotsStayInsideTheSpreadConeSoATargetOutsideItIsNeverHit) {
    frames(1);
    gun.spread = 2;
    // More than the rig's magazine of ten, so that 40 shots in a row need no reload in between.
    gun.bulletsLeft = 40;
    // The box reaches 0.5 to each side of the axis, wider than the cone at that distance, so all
    // 40 shots must land on it.
    auto& centre = target("centre", {0, 1.8f, 10}, {1, 1, 0.2f});
    // At 10 units a 2-degree cone is 0.35 wide; this box starts 14 degrees off the axis.
    auto& aside = target("aside", {3, 1.8f, 10}, {1, 1, 0.2f});
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(gun.fire());
    EXPECT_EQ(centre.hits.size(), 40u);
    EXPECT_TRUE(aside.hits.empty());
    EXPECT_EQ(gun.bulletsLeft, 0);
}

TEST_F(Gunfire, AHitNamesThePlayerItsPositionTheBodyStruckAndTheForce) {
    frames(1);
    gun.damage = 30;
    gun.force = 5;
    engine::Object& crate = box("crate", {0, 1.8f, 6}, {1, 1, 1});
    auto& taker = crate.add<test::HitTarget>();
    auto& crate_body = body(crate, true);
    ASSERT_TRUE(gun.fire());
    ASSERT_EQ(taker.hits.size(), 1u);
    const kit::Hit& hit = taker.hits[0];
    EXPECT_FLOAT_EQ(hit.damage, 30);
    EXPECT_TRUE(hit.is_player);
    EXPECT_FALSE(hit.is_explosion);
    // The attacker is the player's root object, while the position handed over is the camera's, at
    // eye height.
    EXPECT_EQ(hit.attacker.get(), rig.root);
    EXPECT_NEAR(glm::length(hit.attacker_position - engine::Vec3(0, 1.8f, 0)), 0, 1e-4);
    EXPECT_EQ(hit.hit_body, &crate_body);
    EXPECT_FLOAT_EQ(hit.body_force, 5);
    EXPECT_NEAR(hit.direction.z, 1, 1e-4);
}

TEST_F(Gunfire, APlainRigidBodyIsPushedAndThePlayersOwnCapsuleIsShotThrough) {
    frames(1);
    gun.force = 4;
    engine::Object& barrel = box("barrel", {0, 1.8f, 5}, {1, 1, 1});
    auto& barrel_body = body(barrel, false, false);
    // Aiming straight down the camera ray, which starts inside the player's own capsule.
    ASSERT_TRUE(gun.fire());
    // The velocity is read after a frame, once the simulation has had a step in which to turn the
    // push into motion.
    frames(1);
    EXPECT_GT(barrel_body.velocity().z, 1.0f);
}

TEST_F(Gunfire, NothingBeyondTheRangeIsHit) {
    frames(1);
    gun.range = 8;
    // The near face is at 8.5, half a unit past the range. A shot that strikes nothing still
    // counts as fired.
    auto& far = target("far", {0, 1.8f, 9}, {1, 1, 1});
    ASSERT_TRUE(gun.fire());
    EXPECT_TRUE(far.hits.empty());
}

// The trail a developer's view draws: a hit ends where it struck, a miss at the end of the
// range, and only the last shots are kept, oldest first.
TEST_F(Gunfire, TheShotTrailEndsAtTheHitOrTheRangeAndKeepsTheLastShots) {
    frames(1);
    gun.range = 20;
    gun.spread = 0;
    gun.fireRate = 0;
    gun.bulletsLeft = 100;
    auto& wall = target("wall", {0, 1.8f, 10}, {4, 4, 1});
    ASSERT_TRUE(gun.fire());
    std::vector<kit::ShotTrail::Shot> shots = kit::ShotTrail::of(app).shots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(shots[0].hit);
    EXPECT_NEAR(glm::length(shots[0].from - engine::Vec3(0, 1.8f, 0)), 0, 1e-4);
    EXPECT_NEAR(shots[0].to.z, 9.5f, 1e-3) << "the near face of the wall";

    wall.object().set_active(false);
    frames(1);
    for (std::size_t i = 0; i < kit::ShotTrail::kept + 3; ++i) {
        frames(1);
        ASSERT_TRUE(gun.fire());
    }
    shots = kit::ShotTrail::of(app).shots();
    ASSERT_EQ(shots.size(), kit::ShotTrail::kept);
    for (const kit::ShotTrail::Shot& shot : shots) {
        EXPECT_FALSE(shot.hit);
        EXPECT_NEAR(shot.to.z, 20, 1e-3);
    }
}

// The directions of five shots of a gun with a 3-degree spread, in a fresh run seeded so.
std::vector<engine::Vec3> spray(std::uint64_t seed) {
    // Each call builds its own world, so draws made in an earlier run cannot shift the pattern.
    test::PlayerWorld run(seed);
    test::Rig rig = run.player_rig();
    run.frames(1);
    // At 10 units a 3-degree cone is about 0.52 wide, so the wall catches each shot and yields one
    // direction per shot.
    auto& wall = run.box("wall", {0, 1.8f, 10}, {20, 20, 0.2f}).add<test::HitTarget>();
    kit::WeaponBehavior& gun = *rig.guns[0];
    gun.spread = 3;
    for (int i = 0; i < 5; ++i)
        gun.fire();
    std::vector<engine::Vec3> directions;
    for (const kit::Hit& hit : wall.hits)
        directions.push_back(hit.direction);
    return directions;
}

TEST(GunSpread, TheSameSeedSpraysTheSamePatternAndAnotherSeedAnother) {
    const auto first = spray(7);
    const auto again = spray(7);
    const auto other = spray(8);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // For a unit vector, z is the cosine of its angle to the +z aim, so a shot inside the cone has
    // a z no smaller than cos(3 degrees), about 0.9986.
    for (const engine::Vec3& direction : first)
        EXPECT_GE(direction.z, std::cos(glm::radians(3.0f)) - 1e-6f) << "outside the cone";
}

TEST_F(Gunfire, TriggerPullsSpendTheMagazineAndAnEmptyOneReloadsInstead) {
    struct Case {
        const char* label;
        int ammo, clip, left, pulls;
        int fired, left_after, ammo_after;
    };
    // The pull on an empty magazine does the reload and returns false. From 10 loaded and 25
    // carried, ten pulls fire, the eleventh moves 10 rounds and leaves 15 carried, and the twelfth
    // fires and leaves 9 loaded.
    const Case cases[] = {
        {"pulls that empty the magazine", 25, 10, 10, 10, 10, 0, 25},
        {"one more pull reloads and fires nothing", 25, 10, 10, 11, 10, 10, 15},
        {"and the next pull fires again", 25, 10, 10, 12, 11, 9, 15},
        {"nothing carried: the last rounds and then clicks", 0, 10, 3, 5, 3, 0, 0},
        {"a partial magazine from the last carried rounds", 4, 10, 0, 2, 1, 3, 0},
    };
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gun.ammo = c.ammo;
        gun.bulletsPerClip = c.clip;
        gun.bulletsLeft = c.left;
        int fired = 0;
        for (int i = 0; i < c.pulls; ++i)
            fired += gun.fire();
        EXPECT_EQ(fired, c.fired);
        EXPECT_EQ(gun.bulletsLeft, c.left_after);
        EXPECT_EQ(gun.ammo, c.ammo_after);
    }
}

TEST_F(Gunfire, AnEmptyGunWithNothingCarriedPlaysItsEmptySound) {
    frames(1);
    gun.emptySound = "dry_fire";
    gun.ammo = 0;
    gun.bulletsLeft = 0;
    EXPECT_FALSE(gun.fire());
    ASSERT_FALSE(app.audio().history().empty());
    EXPECT_EQ(app.audio().history().back().clip, "dry_fire");
}

// The rounds move at the end of the reload and not at its start: after 45 frames the magazine
// still holds 2, and after 55 (1.1 s) 8 rounds have gone over, 30 to 22.
TEST_F(Gunfire, ATimedReloadFillsTheMagazineOnlyWhenItsTimeIsUp) {
    frames(1);
    gun.reloadTime = 1.0f;
    gun.ammo = 30;
    gun.bulletsLeft = 2;
    gun.reload();
    EXPECT_TRUE(gun.reloading());
    EXPECT_FALSE(gun.fire()) << "no shots while reloading";
    frames(45); // 0.9 s
    EXPECT_EQ(gun.bulletsLeft, 2);
    frames(10);
    EXPECT_FALSE(gun.reloading());
    EXPECT_EQ(gun.bulletsLeft, 10);
    EXPECT_EQ(gun.ammo, 22);
}

TEST_F(Gunfire, APauseHoldsAReloadAndSwitchingTheGunOffCancelsIt) {
    frames(1);
    gun.reloadTime = 0.5f;
    gun.ammo = 30;
    gun.bulletsLeft = 0;
    gun.reload();
    app.time().set_time_scale(0);
    // These 50 frames would be 1 s, twice the reload time, if the timer did not follow the scaled
    // game time.
    frames(50);
    EXPECT_EQ(gun.bulletsLeft, 0) << "a paused game does not reload";
    app.time().set_time_scale(1);
    gun.object().set_active(false);
    frames(50);
    gun.object().set_active(true);
    EXPECT_FALSE(gun.reloading());
    EXPECT_EQ(gun.bulletsLeft, 0);
    // A cancelled reload costs nothing: the carried rounds are still all there.
    EXPECT_EQ(gun.ammo, 30);
}

TEST_F(Gunfire, TheFireRateSpacesShotsInGameTime) {
    frames(1);
    gun.fireRate = 0.1f;
    gun.bulletsLeft = 10;
    int fired = 0;
    // The pulls come at 0, 0.02 and so on up to 0.48 s; those at 0, 0.1, 0.2, 0.3 and 0.4 s fire.
    for (int i = 0; i < 25; ++i) { // 0.5 s of frames of 0.02 s
        fired += gun.fire();
        frames(1);
    }
    EXPECT_EQ(fired, 5);
}

TEST_F(Gunfire, AMeleeSwingIsActiveFromItsStartUntilItsRecoveryEndsAndStrikesOnceAfterItsDelay) {
    frames(1);
    // A swing delay above zero makes the gun a melee weapon. The blow is due at 0.25 s and the
    // swing ends at fireRate, 0.6 s, both counted from the pull.
    gun.meleeSwingDelay = 0.25f;
    gun.fireRate = 0.6f;
    gun.range = 2;
    gun.damage = 40;
    gun.bulletsLeft = 0;
    auto& victim = target("victim", {0, 1.8f, 1.5f}, {0.6f, 0.6f, 0.6f});
    EXPECT_FALSE(gun.meleeActive);
    ASSERT_TRUE(gun.fire()) << "a melee weapon needs no rounds";
    EXPECT_TRUE(gun.meleeActive);
    EXPECT_FALSE(gun.fire()) << "one swing at a time";
    frames(10); // 0.2 s
    EXPECT_TRUE(gun.meleeActive);
    EXPECT_TRUE(victim.hits.empty()) << "the blow lands after the swing delay";
    frames(5); // 0.3 s
    EXPECT_TRUE(gun.meleeActive);
    ASSERT_EQ(victim.hits.size(), 1u);
    EXPECT_FLOAT_EQ(victim.hits[0].damage, 40);
    frames(14); // 0.58 s
    EXPECT_TRUE(gun.meleeActive);
    frames(2); // 0.62 s
    EXPECT_FALSE(gun.meleeActive);
    EXPECT_EQ(victim.hits.size(), 1u);
    EXPECT_EQ(gun.bulletsLeft, 0);
}

TEST_F(Gunfire, ALoweredGunNeitherFiresNorReloads) {
    frames(1);
    gun.ammo = 10;
    // Rounds are loaded, missing and carried at once, so both refusals can come only from the gun
    // being lowered.
    gun.bulletsLeft = 5;
    gun.set_lowered(true);
    EXPECT_FALSE(gun.fire());
    gun.reload();
    EXPECT_EQ(gun.bulletsLeft, 5);
}

} // namespace

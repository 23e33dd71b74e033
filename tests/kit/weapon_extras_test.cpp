// What weapons leave behind: blasts, the object pool, impact effects and projectiles that
// stick in what they hit.
#include "kit/weapons/explosion.hpp"

#include "engine/particle_system.hpp"
#include "kit/weapons/object_pool.hpp"
#include "kit/weapons/stuck_projectile.hpp"
#include "kit/weapons/weapon_effects.hpp"
#include "player_rig.hpp"

namespace {

using engine::Vec3;

// Sets off blasts, borrows pooled objects, plays impact effects and launches bolts in a small
// scene, then reads the outcome from recorded hits, pool counts, the audio history and body
// velocities. Blasts act within the call, while pool timers and flying bolts need frames of 0.02 s
// to pass. The effects and the projectile gun draw their objects from the scene's ObjectPool, so
// its counts show whether an instance was made or reused. Bolts go from launched to stuck to
// released, and a later stage relies on the one before.
class Blast : public test::PlayerScene {
protected:
    test::HitTarget& target(const std::string& name, Vec3 position) { return ball(name, position, 0.1f).add<test::HitTarget>(); }
};

TEST_F(Blast, DamageFallsOffWithDistanceAndWeakHitsAreNotDealt) {
    struct Case {
        float distance;
        float damage; // 0: not hit at all
    };
    // The damage fits 200 * (1 - distance / 7): 1.75 gives 150 and 3.5 gives 100. At 6.99 about
    // 0.29 would be left, which is too weak to deal. At 7.05 the ball of radius 0.1 still reaches
    // inside 7 units, but its centre lies outside and it takes nothing.
    const Case cases[] = {{0, 200}, {1.75f, 150}, {3.5f, 100}, {6.99f, 0}, {7.05f, 0}, {9, 0}};
    std::vector<test::HitTarget*> targets;
    for (const Case& c : cases)
        targets.push_back(&target(std::string("t").append(std::to_string(c.distance)), {c.distance, 0, 0}));
    frames(1);
    // The targets stand in one line from the blast, so this also shows that nearer ones do not
    // shield those behind them under the default settings.
    const auto report = kit::explode(app, {0, 0, 0}, {});
    EXPECT_EQ(report.damaged, 3);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(cases[i].distance);
        if (cases[i].damage == 0) {
            EXPECT_TRUE(targets[i]->hits.empty());
            continue;
        }
        ASSERT_EQ(targets[i]->hits.size(), 1u);
        EXPECT_NEAR(targets[i]->hits[0].damage, cases[i].damage, 0.01f);
        EXPECT_TRUE(targets[i]->hits[0].is_explosion);
    }
}

TEST_F(Blast, SomethingOnTheObstructionMaskShieldsATargetAndEachTakerIsHitOnce) {
    auto& shielded = target("shielded", {3, 0, 0});
    // The wall stands halfway to the target, on the one layer that the obstruction mask below
    // names.
    box("wall", {1.5f, 0, 0}, {0.2f, 3, 3}).set_layer(3);
    engine::Object& two_parts = ball("two_parts", {0, 0, 3}, 0.2f);
    auto& taker = two_parts.add<test::HitTarget>();
    // The child has a collider but no HitTarget; its hit goes up to the parent's, which the
    // parent's own collider has already reached.
    engine::Object& part = app.world().create("part", &two_parts);
    part.add<engine::SphereCollider>().radius = 0.2f;
    frames(1);
    kit::ExplosionSettings settings;
    settings.obstruction = engine::LayerMask::layer(3);
    kit::explode(app, {0, 0, 0}, settings);
    EXPECT_TRUE(shielded.hits.empty());
    EXPECT_EQ(taker.hits.size(), 1u) << "two colliders, one taker, one hit";
}

TEST_F(Blast, RigidBodiesAreThrownOutwardsAndUpwards) {
    engine::Object& crate = box("crate", {3, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto& crate_body = body(crate, false, false);
    frames(1);
    const auto report = kit::explode(app, {0, 0, 0}, {});
    EXPECT_EQ(report.pushed, 1);
    frames(1);
    EXPECT_GT(crate_body.velocity().x, 0.5f);
    // The crate's centre is level with the blast, so the direction outwards has no height in it
    // and the rise comes from the lift the blast adds.
    EXPECT_GT(crate_body.velocity().y, 0.1f);
}

TEST_F(Blast, AnExplosionComponentGoesOffOnceAndSparesItsOwnObject) {
    engine::Object& drum = ball("drum", {0, 0, 0}, 0.5f);
    auto& own = drum.add<test::HitTarget>();
    auto& blast = drum.add<kit::Explosion>();
    auto& near = target("near", {2, 0, 0});
    frames(1);
    blast.explode();
    // The second call must do nothing, or the near target would show two hits.
    blast.explode();
    EXPECT_TRUE(own.hits.empty());
    EXPECT_EQ(near.hits.size(), 1u);
    EXPECT_TRUE(blast.exploded());
}

class Pool : public test::PlayerScene {
protected:
    kit::ObjectPool& pool = app.world().create("pool").add<kit::ObjectPool>();
};

TEST_F(Pool, AGivenBackInstanceIsSwitchedOffAndTakenAgainInsteadOfANewOne) {
    frames(1);
    engine::Object& first = pool.take("test_spark", {1, 2, 3}, {1, 0, 0, 0});
    EXPECT_TRUE(first.active_self());
    EXPECT_EQ(first.transform().position(), Vec3(1, 2, 3));
    pool.give_back(first);
    EXPECT_FALSE(first.active_self());
    EXPECT_EQ(pool.idle_count("test_spark"), 1);
    engine::Object& again = pool.take("test_spark", {4, 5, 6}, {1, 0, 0, 0});
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.transform().position(), Vec3(4, 5, 6));
    // The one instance is in use again, so this third take has to make a second one.
    pool.take("test_spark", {0, 0, 0}, {1, 0, 0, 0});
    EXPECT_EQ(pool.instance_count(), 2);
}

TEST_F(Pool, ALateGiveBackDoesNotTakeAwayALaterUseAndStrangersAreDestroyed) {
    frames(1);
    engine::Object& spark = pool.take("test_spark", {0, 0, 0}, {1, 0, 0, 0});
    pool.give_back_after(spark, 1.0);
    // Give-back comes at 0.2 s and the first timer is due at 1 s. The 50 frames after the second
    // take reach 1.2 s, past that moment, so a timer not tied to its own use would switch the
    // object off here.
    frames(10);
    pool.give_back(spark);
    pool.take("test_spark", {0, 0, 0}, {1, 0, 0, 0}); // the same instance, in use again
    frames(50);
    EXPECT_TRUE(spark.active_self()) << "the first use's timer must not end the second use";
    pool.give_back_after(spark, 0.5);
    frames(30);
    EXPECT_FALSE(spark.active_self());

    engine::ObjectRef stranger = app.world().create("stranger").ref();
    pool.give_back(*stranger);
    // The reference is checked a frame later, when the destruction has taken effect.
    frames(1);
    EXPECT_FALSE(stranger);
}

TEST_F(Pool, PreloadedInstancesWaitSwitchedOff) {
    // The list is filled before the first frame, in which the pool makes the instances.
    pool.preload = {{"test_spark", 3}};
    frames(1);
    EXPECT_EQ(pool.idle_count("test_spark"), 3);
}

class Effects : public test::PlayerScene {
protected:
    engine::Object& holder = app.world().create("effects");
    kit::ObjectPool& pool = holder.add<kit::ObjectPool>();
    // Set up in the initialiser so that the tables are filled before a frame runs. It uses holder,
    // which therefore has to be declared above it.
    kit::WeaponEffects& effects = [this]() -> kit::WeaponEffects& {
        auto& e = holder.add<kit::WeaponEffects>();
        // Both effects use the same template, so the pool counts their instances together.
        e.effects = {{"impact", "test_spark", "bullet_impact", 0.6f, 0.5f}, {"blood", "test_spark", "flesh_hit", 1, 0.5f}};
        e.surfaces = {{"Flesh", "blood"}};
        return e;
    }();
};

TEST_F(Effects, AnImpactPlaysItsPooledEffectAndSoundAtThePointByTheSurfaceStruck) {
    frames(1);
    EXPECT_EQ(kit::WeaponEffects::find(app), &effects);
    ASSERT_TRUE(effects.impact({1, 0, 2}, {0, 1, 0}, "Flesh"));
    ASSERT_FALSE(app.audio().history().empty());
    EXPECT_EQ(app.audio().history().back().clip, "flesh_hit");
    EXPECT_EQ(app.audio().history().back().position, Vec3(1, 0, 2));
    // This tag is not in the surface table, so the impact falls back to the effect named "impact".
    EXPECT_TRUE(effects.impact({0, 0, 0}, {0, 1, 0}, "Untagged"));
    EXPECT_EQ(app.audio().history().back().clip, "bullet_impact");
    // No frame has passed since the first impact, so its instance is still out and the second
    // needs its own.
    EXPECT_EQ(pool.instance_count(), 2);
    frames(30);
    EXPECT_EQ(pool.idle_count("test_spark"), 2) << "back in the pool after their lifetime";
}

TEST_F(Effects, AnUnknownEffectIsRefusedWithAWarningThatNamesIt) {
    frames(1);
    EXPECT_FALSE(effects.play("confetti", {0, 0, 0}));
    bool warned = false;
    for (const auto& [type, line] : app.log().recent())
        warned |= type == engine::LogType::warning && line.find("\"confetti\"") != std::string::npos;
    EXPECT_TRUE(warned);
}

class Projectiles : public test::PlayerScene {
protected:
    test::Rig rig = player_rig();
    engine::Object& zombie = box("zombie", {0, 1.8f, 6}, {1, 1, 1});
    test::HitTarget& wounds = zombie.add<test::HitTarget>();
    engine::Rigidbody& zombie_body = body(zombie, true);

    kit::StuckProjectile& bolt() {
        engine::Object& made = app.scenes().instantiate("test_bolt", {0, 1.8f, 0.5f}, {1, 0, 0, 0});
        return *made.get<kit::StuckProjectile>();
    }
};

TEST_F(Projectiles, ABoltSticksInWhatItHitsHandsItTheHitAndMovesWithIt) {
    frames(1);
    kit::StuckProjectile& shot = bolt();
    // The bolt starts at z 0.5 and the near face is at 5.5. At 40 units a second it covers those 5
    // units in about 0.125 s, inside the ten frames (0.2 s).
    shot.launch({0, 0, 40}, *rig.root, 80, 3);
    frames(10);
    ASSERT_TRUE(shot.stuck());
    EXPECT_EQ(shot.stuck_in(), &zombie);
    ASSERT_EQ(wounds.hits.size(), 1u);
    EXPECT_FLOAT_EQ(wounds.hits[0].damage, 80);
    EXPECT_TRUE(wounds.hits[0].is_player);
    EXPECT_EQ(wounds.hits[0].hit_body, &zombie_body);
    EXPECT_TRUE(shot.object().get<engine::Rigidbody>()->is_kinematic);
    EXPECT_TRUE(shot.object().get<engine::Collider>()->is_trigger);
    const Vec3 offset = shot.transform().position() - zombie.transform().position();
    zombie.transform().set_position({2, 1.8f, 6});
    // No frame runs after the move: the bolt follows through the transform itself and not by a
    // later update.
    EXPECT_NEAR(glm::length(shot.transform().position() - zombie.transform().position() - offset), 0, 1e-4);
    frames(10);
    EXPECT_EQ(wounds.hits.size(), 1u) << "one hit per bolt";
}

TEST_F(Projectiles, ReleasedBoltsDropFreeAsSomethingToPickUp) {
    frames(1);
    kit::StuckProjectile& first = bolt();
    first.launch({0, 0, 40}, *rig.root, 10, 0);
    // Both bolts start from the same point, so they also must not stop each other on the way.
    kit::StuckProjectile& second = bolt();
    second.launch({0, 0, 40}, *rig.root, 10, 0);
    frames(10);
    ASSERT_TRUE(first.stuck() && second.stuck());
    EXPECT_EQ(kit::release_stuck_projectiles(zombie), 2);
    EXPECT_TRUE(first.falling());
    EXPECT_EQ(first.object().parent(), nullptr);
    EXPECT_EQ(first.object().tag(), "Usable");
    EXPECT_FALSE(first.object().get<engine::Rigidbody>()->is_kinematic);
    EXPECT_FALSE(first.object().get<engine::Collider>()->is_trigger);
    // A released bolt no longer counts as stuck, so a second call finds none.
    EXPECT_EQ(kit::release_stuck_projectiles(zombie), 0);
}

TEST_F(Projectiles, ABoltMadeWithoutABodyGetsItsOwnSoItIsNotMergedIntoWhatItSticksIn) {
    engine::Object& bare = box("bare_bolt", {0, 1.8f, 0.5f}, {0.05f, 0.05f, 0.5f}, true);
    auto& shot = bare.add<kit::StuckProjectile>();
    frames(1);
    // The body is there after the first frame. Without one, the collider would join the zombie's
    // body as soon as the bolt is attached to it.
    engine::Rigidbody* own = bare.get<engine::Rigidbody>();
    ASSERT_NE(own, nullptr);
    shot.launch({0, 0, 40}, *rig.root, 10, 0);
    frames(10);
    ASSERT_TRUE(shot.stuck());
    EXPECT_EQ(bare.get<engine::Collider>()->attached_rigidbody(), own);
}

TEST_F(Projectiles, AGunWithAProjectileTemplateFiresPooledBolts) {
    kit::ObjectPool& pool = app.world().create("pool").add<kit::ObjectPool>();
    kit::WeaponBehavior& crossbow = *rig.guns[0];
    crossbow.projectileTemplate = "test_bolt";
    crossbow.projectileSpeed = 30;
    crossbow.damage = 55;
    frames(1);
    ASSERT_TRUE(crossbow.fire());
    // The count shows that the shot took its bolt from the pool instead of creating it directly.
    EXPECT_EQ(pool.instance_count(), 1);
    frames(15);
    ASSERT_EQ(wounds.hits.size(), 1u);
    EXPECT_FLOAT_EQ(wounds.hits[0].damage, 55);
}

} // namespace

// How zombies die: backstabs and slow motion, the ragdoll that falls where it stood, and
// the dead body that takes the zombie's place.
#include "zombie_scene.hpp"

#include "engine/mesh_renderer.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/particle_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/animator.hpp"
#include "kit/npc/npc_attack.hpp"
#include "kit/npc/npc_registry.hpp"
#include "kit/npc/remove_body.hpp"

namespace {

using engine::Vec3;

// Kills zombies and follows what is left of them over time. A ragdoll keeps its own object, whose
// limbs change from animated to simulated, while a replaced zombie hands its pose to a separate
// dead body and is gone after the next frame. Ragdoll, dead body and dropped gun are each removed
// after a stay time. Checks placed directly after a shot see what the hit does at once; the others
// need frames to run first.
class ZombieDeath : public test::ZombieScene {};

// A backstab needs the player behind the zombie and either a knife in hand or a blow in progress.
// The zombie looks along positive z, so z = -1.5 is behind it. There 40 points become 40 x 32 =
// 1280 and leave 100 - 1280 = -1180; in the other cases plain damage leaves 60.
TEST_F(ZombieDeath, ABackstabDuringAMeleeSwingTakes32TimesTheDamageAndGivesBulletTime) {
    const struct {
        const char* label;
        Vec3 player_at;
        bool knife, swinging;
        float hit_points_after;
        bool bullet_time;
    } cases[] = {
        {"knife in hand, from behind", {0, 1, -1.5f}, true, false, 100 - 1280, true},
        {"a gun mid-blow, from behind", {0, 1, -1.5f}, false, true, 100 - 1280, true},
        {"a gun, from behind", {0, 1, -1.5f}, false, false, 60, false},
        {"knife in hand, from the front", {0, 1, 1.5f}, true, false, 60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Object& p = player(c.player_at, c.knife);
        // Stays false in the knife cases, so holding the knife is enough without a swing.
        p.get<kit::PlayerWeapons>()->current()->meleeActive = c.swinging;
        state().i_totSoldier = 10;
        CharacterDamage& z = zombie(ragdoll);
        shoot(part(z, "Chest"), 40, p.transform().position(), &p);
        EXPECT_FLOAT_EQ(z.hitPoints, c.hit_points_after);
        EXPECT_EQ(fps().in_bullet_time(), c.bullet_time);
        if (c.bullet_time) {
            EXPECT_FLOAT_EQ(app.time().time_scale(), fps().bulletTimeScale);
            run(0.85);
            EXPECT_TRUE(fps().in_bullet_time());
            run(0.1);
            EXPECT_FALSE(fps().in_bullet_time()) << "0.9 s of it";
        }
        app.world().destroy(z.object());
        // The player goes too, because the next case needs another position or another weapon.
        app.world().destroy(p);
        run(frame_seconds);
    }
}

TEST_F(ZombieDeath, ARagdollFallsWhereItStoodPushedOnTheHitPartAndPlaysItsDeathEffectOnce) {
    engine::Object& p = player({0, 1, -5});
    state().i_totSoldier = 5;
    CharacterDamage& z = zombie(ragdoll);
    kit::AI& brain = *z.brain();
    engine::Object& chest = part(z, "Chest").object();
    run(frame_seconds);
    // The first child is the model and its direct children are the parts; those without a
    // Rigidbody are passed over.
    for (engine::Object* limb : z.object().children().front()->children())
        if (auto* body = limb->get<engine::Rigidbody>()) {
            ASSERT_TRUE(body->is_kinematic) << limb->name() << " is animated while alive";
        }

    shoot(part(z, "Chest"), 150, {0, 1.3f, -5}, &p);
    // No frame has run since the shot, so this and the checks down to the animator show what the
    // hit changes by itself. Brain, agent, attack and animator all stop at once, which leaves the
    // limbs to the physics.
    EXPECT_TRUE(z.ragdollActive);
    EXPECT_FALSE(kit::NPCRegistry::of(app).contains(brain));
    EXPECT_FALSE(brain.enabled());
    EXPECT_FALSE(brain.agent()->enabled());
    EXPECT_FALSE(brain.attack_component()->enabled());
    EXPECT_FALSE(brain.animator()->enabled());
    EXPECT_TRUE(brain.animator()->get_bool("dead"));
    run(0.2);
    ASSERT_NE(app.world().find(ragdoll), nullptr) << "a ragdoll stays where it fell";
    for (engine::Object* limb : z.object().children().front()->children())
        if (auto* body = limb->get<engine::Rigidbody>()) {
            EXPECT_FALSE(body->is_kinematic) << limb->name();
        }
    // 2.75 along the shot on an 8 kg chest starts it at 0.34 units a second.
    EXPECT_GT(chest.get<engine::Rigidbody>()->velocity().z, 0.2f) << "pushed along the shot";
    EXPECT_FALSE(z.object().transform().find("model/skin")->object().get<engine::MeshRenderer>()->enabled());
    EXPECT_TRUE(z.object().compare_tag("Flesh"));
    auto* blood = z.object().transform().find("death_effect")->object().get<engine::ParticleSystem>();
    // One frame ran before the shot, so the effect starts at the time of the second.
    EXPECT_DOUBLE_EQ(blood->started_at(), 2 * frame_seconds) << "played in the frame after the death";
    run(0.5);
    EXPECT_FALSE(blood->is_playing()) << "stopped 0.4 s later";
    // A second start would have moved this time, so the unchanged value shows that the effect
    // played once.
    EXPECT_DOUBLE_EQ(blood->started_at(), 2 * frame_seconds) << "and never again";
    const int bodies_removed_after = 15;
    // 0.2 s and 0.5 s have passed since the death; 14.5 s more make 15.2 s, just beyond the 15 s
    // stay.
    run(bodies_removed_after - 0.5);
    EXPECT_EQ(app.world().find(ragdoll), nullptr) << "removed after its stay time";
}

TEST_F(ZombieDeath, AFallingRagdollDropsTheGunInItsHandAsAPickupThatGoesAfterItsStayTime) {
    engine::Object& p = player({0, 1, -5});
    state().i_totSoldier = 5;
    CharacterDamage& z = zombie(ragdoll);
    // Made a child of the right arm, so it moves with the hand until the zombie falls.
    engine::Object& held = app.world().create("held_gun", &part(z, "RightArm").object());
    held.transform().set_position({0.3f, 1.0f, 0.2f});
    z.gunObj = held;
    z.gunItem = "weapon_pickup";
    z.gunStayTime = 2;
    run(frame_seconds);
    EXPECT_TRUE(held.active_self());
    shoot(part(z, "Chest"), 150, {0, 1.3f, -5}, &p);
    app.frame(frame_seconds);
    EXPECT_FALSE(held.active_self()) << "the gun leaves the hand";
    engine::Object* pickup = z.dropped_gun();
    ASSERT_NE(pickup, nullptr);
    // The zombie is not turned, so ahead means along z: the gun's 0.2 plus 0.45 gives 0.65. The
    // height stays that of the held gun.
    EXPECT_NEAR(pickup->transform().position().z, 0.2f + 0.45f, 0.01f) << "0.45 ahead of the zombie";
    EXPECT_NEAR(pickup->transform().position().y, 1.0f, 0.01f);
    // Together with the frame above this is still under the gun's 2 s; the next 0.2 s go beyond
    // them.
    run(1.9);
    EXPECT_NE(z.dropped_gun(), nullptr);
    run(0.2);
    EXPECT_EQ(z.dropped_gun(), nullptr) << "gone after its 2 s";
}

TEST_F(ZombieDeath, ADeadBodyTakesTheZombiesPlaceInItsPoseAndIsRemovedAfterItsStayTime) {
    engine::Object& p = player({0, 1, -5});
    state().i_totSoldier = 5;
    CharacterDamage& z = zombie(replaced, {3, 0, 4});
    // Turned and placed away from the origin, so a body left in a default pose would fail the
    // checks below.
    z.object().transform().set_euler_angles({0, 90, 0});
    z.bodyStayTime = 4;
    shoot(part(z, "Chest"), 150, {3, 1.2f, -5}, &p);
    // Fetched before a frame runs: the hit itself has made the body, and z must not be used once
    // the zombie's object is gone.
    engine::Object* body = z.dead_body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->transform().position(), Vec3(3, 0, 4));
    EXPECT_NEAR(body->transform().euler_angles().y, 90.0f, 0.01f);
    EXPECT_NEAR(body->transform().find("Chest")->position().y, 1.15f, 0.01f) << "the chest's pose is the zombie's";
    auto* removal = body->get<kit::RemoveBody>();
    ASSERT_NE(removal, nullptr);
    EXPECT_TRUE(removal->enabled());
    // The zombie's stay time is handed on to the body, which has to count it down after the zombie
    // no longer exists.
    EXPECT_EQ(removal->bodyStayTime, 4);
    app.frame(frame_seconds);
    EXPECT_EQ(app.world().find(replaced), nullptr);
    // One frame and 3.8 s stay under the 4 s set above; 0.3 s more exceed them.
    run(3.8);
    EXPECT_NE(app.world().find("zombie_dead_body"), nullptr);
    run(0.3);
    EXPECT_EQ(app.world().find("zombie_dead_body"), nullptr);
}

} // namespace

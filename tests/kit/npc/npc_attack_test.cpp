// NPC attacks: a melee blow that is wound up with a growl before it lands, and is dodged by
// stepping out of reach or spoiled by a flinch; a ranged shot along a ray from the eyes, with
// a muzzle flash, that a pane it sees through still stops.
#include "npc_scene.hpp"

#include "engine/particle_system.hpp"

#include <algorithm>

namespace {

using engine::Vec3;

// Plays NPC attacks frame by frame against real scene objects and judges them by what they leave
// behind: the hits kept by the player's HitTaker, the audio history and the attack component's own
// state. The melee tests share a zombie and a player who starts within its reach; wind_up_start
// runs frames until a blow begins, and its moment is what later steps are timed from. The ranged
// test builds a fresh gunner and player for each case and takes the muzzle flash as the sign that
// a shot was fired. Time moves only in whole frames of 0.05 s, so timings are checked to about one
// frame.
class MeleeAttack : public test::NPCScene {
protected:
    // A zombie at the origin facing the player, who stands within its reach.
    MeleeAttack() {
        brain.attack_component()->damage = 9;
        run(0.05);
    }
    const std::vector<kit::Hit>& hits() { return p.get<test::HitTaker>()->hits; }
    double now() { return app.time().time(); }
    // Where and when the clip last played, when it has.
    const engine::Audio::Played* played(std::string_view clip) {
        // Searched from the newest entry back, so a clip played several times gives its latest
        // playing. The result points into the history, so read it before running more frames.
        const auto& history = app.audio().history();
        const auto found = std::find_if(history.rbegin(), history.rend(), [&](const auto& p) { return p.clip == clip; });
        return found == history.rend() ? nullptr : &*found;
    }
    double wind_up_start() {
        // run_until tests its condition before the first frame, so a blow already being wound up
        // returns at once; a result of 2.0 or more means the limit ran out.
        const double took = run_until([&] { return brain.attack_component()->winding_up(); }, 2.0);
        EXPECT_LT(took, 2.0) << "it never began a blow";
        return now();
    }

    // Both objects are built before the constructor's body runs, which is why it can already reach
    // the brain's attack component.
    engine::Object& p = player({0, 1, 1.2f});
    kit::AI& brain = npc("zombie", {0, 0, 0}, {0, 0, 1}, kit::faction_zombies, true, true);
};

TEST_F(MeleeAttack, TheBlowLandsOnlyAfterItsWindUpWithAGrowlAndASwipeAtTheZombie) {
    const double began = wind_up_start();
    const auto* growl = played("zombie_attack_growl");
    ASSERT_NE(growl, nullptr);
    EXPECT_TRUE(growl->at_point);
    EXPECT_NEAR(glm::length(growl->position - brain.eye_position()), 0, 1e-4f) << "at the zombie's mouth";
    EXPECT_EQ(played("zombie_swipe"), nullptr);

    run(0.3);
    EXPECT_TRUE(hits().empty()) << "no hit while the arms go up";
    // One frame is 0.125 of the 0.4 s wind-up, so the tolerance of 0.15 forgives being a single
    // frame out.
    EXPECT_NEAR(brain.attack_component()->wind_up(), 0.3f / 0.4f, 0.15f);
    run_until([&] { return !hits().empty(); }, 1.0);
    ASSERT_EQ(hits().size(), 1u);
    EXPECT_NEAR(now() - began, 0.4, frame_seconds + 1e-6) << "the blow comes 0.4 s after it began";
    EXPECT_EQ(hits()[0].damage, 9);
    ASSERT_NE(played("zombie_swipe"), nullptr);
    EXPECT_TRUE(played("zombie_swipe")->at_point);
    EXPECT_FALSE(brain.attack_component()->winding_up());
}

TEST_F(MeleeAttack, StepsOutOfReachDuringTheWindUpDodgeTheBlowAndStepsWithinItDoNot) {
    // Across the floor, the step aside ends at sqrt(0.9² + 1.2²) = 1.5 from the zombie, the step
    // back at 2.4.
    const struct {
        const char* label;
        Vec3 step_to;
        bool hit;
    } cases[] = {
        {"stays where it is", {0, 1, 1.2f}, true},
        {"steps aside, still within reach (1.8)", {0.9f, 1, 1.2f}, true},
        {"steps back out of reach", {0, 1, 2.4f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        p.get<test::HitTaker>()->hits.clear();
        p.transform().set_position({0, 1, 1.2f});
        run(2.0); // past the last blow's interval
        // Blows can land while the zombie settles; dropping them leaves only this case's blow to
        // count.
        p.get<test::HitTaker>()->hits.clear();
        wind_up_start();
        run(0.2);
        p.transform().set_position(c.step_to);
        // The step comes 0.2 s into the wind-up, and 0.4 s more runs past the moment the blow is
        // due at 0.4 s.
        run(0.4);
        EXPECT_EQ(hits().size(), c.hit ? 1u : 0u);
        EXPECT_NE(played("zombie_swipe"), nullptr) << "the swipe is heard, landing or not";
        EXPECT_EQ(brain.state(), kit::AIState::hunt);
    }
}

TEST_F(MeleeAttack, AHitMakesItFlinchSpoilsTheBlowItWasWindingUpAndHoldsItStill) {
    wind_up_start();
    run(0.1);
    brain.attackedTime = now(); // as the damage code marks a hit
    app.frame(frame_seconds);
    EXPECT_TRUE(brain.flinching());
    // The clock has moved one frame since the hit was marked, so the flinch carries the time of
    // the hit, not of the frame that noticed it.
    EXPECT_DOUBLE_EQ(brain.flinched_at(), now() - frame_seconds);
    EXPECT_FALSE(brain.attack_component()->winding_up()) << "the blow is spoilt";
    // Long enough for the spoilt blow to have landed, yet too short for a new one: 0.3 s of flinch
    // and 0.4 s of wind-up need 0.7 s from the hit.
    run(0.5);
    EXPECT_TRUE(hits().empty()) << "and never comes";
    EXPECT_FALSE(brain.flinching()) << "0.3 s of it";
    const double took = run_until([&] { return !hits().empty(); }, 3.0);
    EXPECT_LT(took, 3.0) << "once over the flinch it strikes again";
}

class RangedAttack : public test::NPCScene {};

TEST_F(RangedAttack, ShootsAlongARayWithAMuzzleFlashAndAWallStopsTheShot) {
    const struct {
        const char* label;
        bool wall_between;
        bool hurt;
    } cases[] = {{"in the open", false, true}, {"behind a pane of glass", true, false}};
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case has its own stretch of the world. It lies off the 40 wide floor, which does
        // not matter to a gunner built without legs.
        x += 200;
        constexpr int glass_layer = 5;
        engine::Object* cover = nullptr;
        if (c.wall_between) {
            cover = &app.world().create("glass");
            cover->set_layer(glass_layer);
            // The pane spans y 0 to 3 and stands at z 8, across the line from the gunner at z 0 to
            // the player at z 10.
            cover->transform().set_position({x, 1.5f, 8});
            cover->add<engine::BoxCollider>().size = {4, 3, 0.1f};
        }
        engine::Object& p = player({x, 1, 10});
        kit::AI& brain = npc("gunner", {x, 0, 0}, {0, 0, 1}, kit::faction_zombies, false, true);
        // Sight ignores the glass layer, so the gunner sees the player through the pane and fires;
        // only the shot itself is stopped.
        brain.obstructionMask = ~engine::LayerMask::layer(glass_layer);
        auto& gun = *brain.attack_component();
        gun.ranged = true;
        gun.attackRange = 20;
        gun.damage = 12;
        engine::Object& flash = app.world().create("flash", &brain.object());
        flash.add<engine::ParticleSystem>();
        // Starts hidden, so finding it active later can only mean that the attack switched it on.
        flash.set_active(false);
        gun.muzzleFlash = flash;

        ASSERT_LT(run_until([&] { return flash.active_self(); }, 2.0), 2.0) << "it never fired";
        EXPECT_TRUE(flash.get<engine::ParticleSystem>()->is_playing());
        const auto& hits = p.get<test::HitTaker>()->hits;
        ASSERT_EQ(hits.size(), c.hurt ? 1u : 0u);
        if (c.hurt) {
            EXPECT_EQ(hits[0].damage, 12);
            EXPECT_FALSE(hits[0].is_player);
            EXPECT_NEAR(hits[0].attacker_position.y, 1.6f, 1e-4f) << "from its eyes";
        }
        run(0.1);
        EXPECT_FALSE(flash.active_self()) << "the flash is hidden after its moment";

        app.world().destroy(p);
        app.world().destroy(brain.object());
        if (cover) app.world().destroy(*cover);
        // One frame lets the destroyed objects go before the next case adds another player.
        run(0.05);
    }
}

} // namespace

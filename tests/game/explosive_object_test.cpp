// Explosive drums on tiny scenes: the delayed blast, its fall-off, what blocks it, chains
// of drums, pushes, linked objects, and what a placed or pooled drum does afterwards.
#include "trigger_scene.hpp"

#include "engine/audio.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ui/text.hpp"
#include "game/character_damage.hpp"
#include "game/explosive_object.hpp"
#include "kit/damageable.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/player/screen_fade.hpp"
#include "kit/weapons/weapon_effects.hpp"

#include <vector>

namespace {

using engine::Vec3;

// Something that takes hits and keeps them.
class HitRecorder : public engine::Component, public kit::Damageable {
public:
    static constexpr std::string_view type_name = "HitRecorder";
    // Kept in order of arrival, so a test can check both how many hits came and what each carried.
    std::vector<kit::Hit> hits;
    void take_hit(const kit::Hit& hit) override { hits.push_back(hit); }
};

// Scenes are built by hand and driven by whole frames of fixed length, so a test can stop just
// before or just after a blast.
class Drums : public test::TriggerScene {
public:
    // The blast comes 0.2 seconds after the fatal hit, which is 20 of these frames. Tests run 19
    // to look before it and 21 to look after it, a frame's margin on either side.
    static constexpr double frame_seconds = 0.01;
    // Serves both as the drum's obstruction mask and as the layer of the wall in the obstruction
    // test; the two must agree for the wall to block.
    static constexpr int wall_layer = 9;

    // Sets no hit points, delay, radius or damage, so the numbers expected in the tests rest on
    // the component's defaults.
    ExplosiveObject& drum(Vec3 at, const std::string& name = "drum") {
        engine::Object& o = app.world().create(name);
        o.transform().set_position(at);
        o.add<engine::SphereCollider>().radius = 0.5f;
        o.add<engine::MeshRenderer>();
        // Differs from the "explosion_blast" clip of the effects player, which lets the audio
        // history tell the two sounds apart.
        o.add<engine::AudioSource>().clip = "explosion";
        auto& d = o.add<ExplosiveObject>();
        d.obstructionMask = engine::LayerMask::layer(wall_layer);
        return d;
    }
    // The small collider keeps a target's reach close to its centre: one at 7.5 starts at 7.4,
    // still outside a blast radius of 7.
    HitRecorder& target(Vec3 at, int layer = 0) {
        engine::Object& o = app.world().create("target");
        o.set_layer(layer);
        o.transform().set_position(at);
        o.add<engine::SphereCollider>().radius = 0.1f;
        return o.add<HitRecorder>();
    }
    // The scene's effects player, which knows the blast as a sound alone.
    void effects_player() {
        kit::WeaponEffect blast;
        blast.name = "explosion";
        blast.clip = "explosion_blast";
        app.world().create("effects").add<kit::WeaponEffects>().effects.push_back(blast);
    }
    // Positions are compared exactly, so pass the very coordinates the drum was placed at.
    bool blast_heard_at(Vec3 where) {
        for (const auto& played : app.audio().history())
            if (played.clip == "explosion_blast" && played.position == where) return true;
        return false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            app.frame(frame_seconds);
    }
    // The mesh is hidden by the blast and not by the fatal hit, so tests read it as the sign that
    // the blast has happened.
    bool mesh_shown(const ExplosiveObject& d) { return d.object().get<engine::MeshRenderer>()->enabled(); }
    // Goes through the lookup for damageable components, as a hit on any object would, so the drum
    // must be found that way too.
    void hit(ExplosiveObject& d, float damage) {
        kit::Hit h;
        h.damage = damage;
        kit::find_damageable(d.object())->take_hit(h);
    }
};

TEST_F(Drums, HitFor60Then50BlastsAFifthOfASecondAfterTheSecondHit) {
    effects_player();
    ExplosiveObject& d = drum({0, 0, 0});
    HitRecorder& half_radius = target({3.5f, 0, 0});
    HitRecorder& near_edge = target({0, 0, 6.99f});
    HitRecorder& beyond = target({-7.5f, 0, 0});
    frames(1);
    // Leaves 40 of the 100 points, so the drum must still be whole ten frames later; the next 50
    // is more than what remains.
    hit(d, 60);
    frames(10);
    EXPECT_FALSE(d.is_detonated());
    hit(d, 50);
    // The flag is set within the hit itself, before another frame runs, while the blast is still
    // to come.
    EXPECT_TRUE(d.is_detonated());
    frames(19);
    EXPECT_TRUE(half_radius.hits.empty());
    EXPECT_TRUE(mesh_shown(d));
    EXPECT_FALSE(blast_heard_at({0, 0, 0}));
    frames(2);
    ASSERT_EQ(half_radius.hits.size(), 1u);
    // The damage falls in a line from 200 at the centre to 0 at 7 units: 200 x (1 - 3.5 / 7) =
    // 100. At 6.99 units it is 0.29.
    EXPECT_NEAR(half_radius.hits[0].damage, 100, 1e-3);
    EXPECT_TRUE(half_radius.hits[0].is_explosion);
    EXPECT_FALSE(half_radius.hits[0].is_player);
    EXPECT_TRUE(near_edge.hits.empty()) << "0.29 points is less than one: no hit";
    EXPECT_TRUE(beyond.hits.empty());
    EXPECT_FALSE(mesh_shown(d));
    EXPECT_TRUE(blast_heard_at({0, 0, 0}));
    bool own_sound = false;
    for (const auto& played : app.audio().history())
        own_sound = own_sound || played.clip == "explosion";
    EXPECT_TRUE(own_sound) << "the drum's own source plays too";
    EXPECT_EQ(failures(), "");
}

TEST_F(Drums, ADetonatedDrumDoesNotBlastAgain) {
    ExplosiveObject& d = drum({0, 0, 0});
    HitRecorder& close = target({1, 0, 0});
    frames(1);
    hit(d, 100);
    // This hit lands during the delay and the one further down lands after the blast; neither may
    // start a second.
    hit(d, 100);
    frames(30);
    hit(d, 100);
    // Thirty frames outlast the delay, so a second blast would have reached the target by now.
    frames(30);
    EXPECT_EQ(close.hits.size(), 1u);
}

TEST_F(Drums, WallsOnTheObstructionMaskAndLayersOffTheBlastMaskAreSpared) {
    ExplosiveObject& d = drum({0, 0, 0});
    // Every layer but 5, the layer given to one of the targets below.
    d.blastMask = ~engine::LayerMask::layer(5);
    engine::Object& wall = app.world().create("wall");
    wall.set_layer(wall_layer);
    // The wall spans x = 1.9 to 2.1, across the line from the drum to the target behind it.
    wall.transform().set_position({2, 0, 0});
    wall.add<engine::BoxCollider>().size = {0.2f, 3, 3};
    // The three targets are all 3.5 units away, so distance cannot be why one is hit and the
    // others are spared.
    HitRecorder& behind_wall = target({3.5f, 0, 0});
    HitRecorder& off_mask = target({0, 0, 3.5f}, 5);
    HitRecorder& in_the_open = target({-3.5f, 0, 0});
    frames(1);
    hit(d, 100);
    frames(25);
    EXPECT_TRUE(behind_wall.hits.empty());
    EXPECT_TRUE(off_mask.hits.empty());
    EXPECT_EQ(in_the_open.hits.size(), 1u);
}

TEST_F(Drums, DrumsSetOffDrumsEachAfterItsOwnDelay) {
    ExplosiveObject& first = drum({0, 0, 0}, "first");
    ExplosiveObject& second = drum({3, 0, 0}, "second"); // 114 points from the first
    ExplosiveObject& third = drum({6, 0, 0}, "third");   // 29 from the first, 114 from the second
    const ExplosiveObject* drums[] = {&first, &second, &third};
    // Runs parallel to the array of drums; -1 means not yet blasted.
    double blasted_at[] = {-1, -1, -1};
    frames(1);
    const double hit_at = app.time().time();
    hit(first, 100);
    // One second, enough for three delays of 0.2 in a row.
    for (int i = 0; i < 100; ++i) {
        frames(1);
        for (int d = 0; d < 3; ++d)
            if (blasted_at[d] < 0 && !mesh_shown(*drums[d])) blasted_at[d] = app.time().time();
        // True in the frames between the first and second blasts. The third drum then has 71.4
        // points left, which the second drum's 114 will exceed.
        if (blasted_at[0] > 0 && blasted_at[1] < 0) {
            EXPECT_TRUE(second.is_detonated());
            EXPECT_NEAR(third.hitPoints, 100 - 28.5714f, 1e-3) << "hurt by the first, not set off";
        }
    }
    // Blasts are noticed at the end of a frame, so each interval may be off by one frame of 0.01,
    // plus a little for rounding.
    EXPECT_NEAR(blasted_at[0] - hit_at, 0.2, 0.0101);
    EXPECT_NEAR(blasted_at[1] - blasted_at[0], 0.2, 0.0101);
    EXPECT_NEAR(blasted_at[2] - blasted_at[1], 0.2, 0.0101);
    EXPECT_EQ(failures(), "");
}

TEST_F(Drums, TheBlastPushesBodiesAwayAndUpwards) {
    ExplosiveObject& d = drum({0, 0, 0});
    engine::Object& crate = app.world().create("crate");
    crate.transform().set_position({3.5f, 0, 0});
    crate.add<engine::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    auto& body = crate.add<engine::Rigidbody>();
    body.mass = 4;
    // Without gravity, the upward speed checked below can come from the blast alone.
    body.use_gravity = false;
    frames(1);
    hit(d, 100);
    frames(24);
    EXPECT_GT(body.velocity().x, 1.0f);
    EXPECT_GT(body.velocity().y, 0.5f) << "the lift of 3 below the drum";
    // The crate lies straight along x from the drum, so nothing should push it sideways.
    EXPECT_NEAR(body.velocity().z, 0, 1e-3);
}

TEST_F(Drums, LinkedObjectsGoWithTheBlastOnlyWhenTheFirstIsSet) {
    ExplosiveObject& linked = drum({0, 0, 0}, "linked");
    // A reference turns false once its object is destroyed, so it can still be tested afterwards,
    // which a plain C++ reference could not.
    engine::ObjectRef fence = app.world().create("fence"), gate = app.world().create("gate");
    linked.destroy_obj = fence;
    linked.destroy_obj2 = gate;
    // Fifty units is far beyond the blast radius, so the two drums cannot affect each other.
    ExplosiveObject& second_only = drum({50, 0, 0}, "second_only");
    engine::ObjectRef bridge = app.world().create("bridge");
    second_only.destroy_obj2 = bridge;
    frames(1);
    hit(linked, 100);
    hit(second_only, 100);
    frames(19);
    EXPECT_TRUE(fence);
    frames(2);
    EXPECT_FALSE(fence);
    EXPECT_FALSE(gate);
    EXPECT_TRUE(bridge) << "without destroy_obj neither is destroyed";
    // Rules out a destruction that merely comes late.
    frames(30);
    EXPECT_TRUE(bridge);
}

TEST_F(Drums, APlacedDrumCountsItselfOffOnceItsSoundHasStopped) {
    // Starting at zero makes the count end at -1, which shows that the drum takes one off without
    // stopping at zero.
    state().i_totDrum = 0;
    ExplosiveObject& d = drum({0, 0, 0});
    frames(1);
    hit(d, 100);
    // The blast is over but the drum's sound is not, so the count must not have changed yet.
    frames(21);
    EXPECT_FALSE(d.object().get<engine::SphereCollider>()->enabled()) << "a placed drum's collider goes with the blast";
    EXPECT_EQ(state().i_totDrum, 0);
    EXPECT_FALSE(logged("Complete"));
    frames(20);
    EXPECT_EQ(state().i_totDrum, -1);
    EXPECT_TRUE(logged("Complete"));
    EXPECT_FALSE(state().is_complete) << "no level counts drums";
}

TEST_F(Drums, TheLastCountedDrumWithNoZombieLeftCompletesTheMission) {
    state().i_totSoldier = 0;
    // One drum and no soldiers: when this drum counts itself off both totals are zero, which
    // completes the mission.
    state().i_totDrum = 1;
    ExplosiveObject& d = drum({0, 0, 0});
    frames(1);
    hit(d, 100);
    // The same 21 + 20 frames as in the test above: delay, blast, then the end of the sound.
    frames(41);
    EXPECT_TRUE(state().is_complete);
    EXPECT_EQ(app.scenes().active(), result_scene);
}

TEST_F(Drums, APooledDrumComesBackAsNewAndCanBlastAgain) {
    ExplosiveObject& d = drum({0, 0, 0});
    // Marks the drum as pooled; the tests above leave the default, which makes a drum a placed
    // one.
    d.objectPoolIndex = 1;
    HitRecorder& close = target({1, 0, 0});
    frames(1);
    hit(d, 100);
    frames(41);
    // Everything the blast changed is restored while the drum is inactive, so whoever takes it
    // from the pool needs only to activate it.
    EXPECT_FALSE(d.object().active_self()) << "back in its pool";
    EXPECT_FLOAT_EQ(d.hitPoints, 100);
    EXPECT_FALSE(d.is_detonated());
    EXPECT_TRUE(mesh_shown(d));
    EXPECT_TRUE(d.object().get<engine::SphereCollider>()->enabled());
    EXPECT_EQ(state().i_totDrum, 0) << "only placed drums count";
    EXPECT_FALSE(logged("Complete"));

    d.object().set_active(true);
    frames(1);
    hit(d, 100);
    frames(21);
    // One hit from each life of the drum; a leftover detonated flag would have kept this at one.
    EXPECT_EQ(close.hits.size(), 2u);
}

} // namespace

namespace {

TEST_F(Drums, ThePlacedDrumTemplateHurtsZombiePartsAtHalfItsRadius) {
    // Uses the drum template instead of the fixture's hand-built drum, so the values stored in the
    // template are what is tested.
    engine::Object& placed = app.scenes().instantiate("objective_drum", Vec3(0, 0.6f, 0), engine::Quat(1, 0, 0, 0));
    auto& d = *placed.get<ExplosiveObject>();
    // At the drum's own height and 3.5 units away, half the radius. The hit arrives only if the
    // template's blast mask includes layer 13.
    HitRecorder& zombie_part = target({0, 0.6f, 3.5f}, 13);
    frames(1);
    hit(d, 60);
    hit(d, 50);
    frames(21);
    ASSERT_EQ(zombie_part.hits.size(), 1u);
    EXPECT_NEAR(zombie_part.hits[0].damage, 100, 1e-3);
    EXPECT_FALSE(placed.get<engine::MeshRenderer>()->enabled());
    EXPECT_EQ(failures(), "");
}

} // namespace

namespace {

TEST_F(Drums, ABlastKillsAZombieOnceAndCountsNoHeadshot) {
    // Holds the count of soldiers shown on screen, and must exist before the zombie dies for the
    // last check to find "4" in it.
    app.world().create("t_soldierText").add<engine::Text>();
    state().i_totSoldier = 5;
    state().i_tot_headShot = 0;
    engine::Object& placed = app.scenes().instantiate("objective_drum", Vec3(0, 0.6f, 0), engine::Quat(1, 0, 0, 0));
    // A ragdoll has many colliders within reach of a single blast, so its death could be counted
    // once per part if nothing guarded against it.
    engine::Object& zombie = app.scenes().instantiate("zombie_ragdoll", Vec3(0, 0, 2), engine::Quat(1, 0, 0, 0));
    frames(1);
    hit(*placed.get<ExplosiveObject>(), 100);
    frames(21);
    EXPECT_LE(zombie.get<CharacterDamage>()->hitPoints, 0);
    EXPECT_EQ(state().i_totSoldier, 4) << "every body part was struck, the zombie died once";
    EXPECT_EQ(state().i_tot_headShot, 0);
    EXPECT_EQ(app.world().find("t_soldierText")->get<engine::Text>()->text, "4");
}

// The player's death ends the mission through the kit's fade, and the result is a failure.
TEST_F(Drums, ADrumThatKillsThePlayerEndsTheMissionAsAFailure) {
    // With soldiers left the mission cannot complete by its counts, so reaching the result scene
    // must come from the player's death.
    state().i_totSoldier = 5;
    state().is_complete = false;
    ExplosiveObject& d = drum({0, 0, 0});
    engine::Object& p = player({1, 0, 0});
    auto& fps = p.add<kit::FPSPlayer>();
    auto& fade = p.add<kit::ScreenFade>();
    frames(1);
    hit(d, 100);
    frames(21);
    EXPECT_TRUE(fps.dead()) << "171 points at one unit";
    // Taken at the moment of death, so that the next check can show no scene has been loaded while
    // the screen is fading.
    const int loads = app.scenes().load_count();
    frames(110);
    EXPECT_EQ(app.scenes().load_count(), loads);
    EXPECT_GT(fade.alpha, 0.8f);
    // The result scene loads between 110 and 122 frames after the check of the death, about 1.1 to
    // 1.2 seconds, when the fade is nearly full.
    frames(12);
    EXPECT_EQ(app.scenes().active(), result_scene);
    EXPECT_FALSE(state().is_complete) << "the result screen shows its failure panel";
}

} // namespace

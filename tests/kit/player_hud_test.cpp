// The HUD's feedback read back from its widgets: hits taken by direction, the health bar and
// its warning, the ammunition and reload, hit markers, and the crosshair's spread and colour.
#include "player_rig.hpp"

#include "engine/register_components.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_registry.hpp"
#include "kit/npc/register_kit_npc.hpp"
#include "kit/player/player_hud.hpp"

#include <array>

namespace {

// A zombie's health in its simplest form: it leaves the living when it runs out.
class Mortal : public engine::Component, public kit::Damageable {
public:
    static constexpr std::string_view type_name = "Mortal";
    float hitPoints = 100;
    void take_hit(const kit::Hit& hit) override {
        // Hits on a zombie already at zero are ignored, so it leaves the registry on the blow that
        // finishes it and not again on later ones.
        if (hitPoints <= 0) return;
        hitPoints -= hit.damage;
        // Needs a kit::AI on the same object; zombie() adds one before this component.
        if (hitPoints <= 0) object().get<kit::AI>()->leave_registry();
    }
};

// The values index the array from edges(), and the loop over them runs from front to right, so the
// order here and there must stay the same.
enum Edge { front, back, left, right };

// Gives each test a floor, a player with one gun and a complete HUD that has already run for a
// frame. Frames here last 0.02 s, so 50 of them make a second.
class PlayerHudTest : public test::PlayerScene {
protected:
    PlayerHudTest() {
        engine::register_engine_components();
        kit::register_kit_npc_components();
        floor();
        rig = player_rig({0, 1, 0});
        // A reload of one second makes its progress easy to read: 25 frames are half of it.
        gun().reloadTime = 1;
        build_hud();
        frames(1);
    }

    // Pass false for image when the object is to hold a Text or only group others, as the
    // crosshair does. Images are kept from blocking the pointer.
    engine::Object& ui(const std::string& name, engine::Object& parent, bool image = true) {
        engine::Object& o = app.world().create(name, &parent);
        o.add<engine::RectTransform>();
        if (image) o.add<engine::Image>().blocks_pointer = false;
        return o;
    }

    void build_hud() {
        engine::Object& canvas = app.world().create("HUD");
        canvas.add<engine::Canvas>();
        // The canvas is already live when the HUD is added, but no frame runs until the
        // constructor has called build_hud, so the HUD never updates with its widgets half wired.
        hud = &canvas.add<kit::PlayerHUD>();
        hud->crosshair = ui("crosshair", canvas, false);
        // Points straight at the colour inside the tick's Image, a child of the crosshair, so it
        // is good only while that widget lives.
        tick = &ui("tick_top", *hud->crosshair).get<engine::Image>()->color;
        hud->healthBar = ui("health_bar", canvas);
        engine::Object& health_text = ui("health_text", canvas, false);
        health_text.add<engine::Text>();
        hud->healthText = health_text;
        hud->lowHealthWarning = ui("low_health_warning", canvas);
        hud->hitFlashFront = ui("hit_flash_front", canvas);
        hud->hitFlashBack = ui("hit_flash_back", canvas);
        hud->hitFlashLeft = ui("hit_flash_left", canvas);
        hud->hitFlashRight = ui("hit_flash_right", canvas);
        engine::Object& ammo = ui("ammo_text", canvas, false);
        ammo.add<engine::Text>();
        hud->ammoText = ammo;
        hud->reloadBar = ui("reload_bar", canvas);
        hud->hitMarker = ui("hit_marker", canvas);
    }

    // A zombie standing `metres` ahead of the player's eye: a body box and a head ball above it.
    kit::AI& zombie(float metres, float hit_points = 100) {
        // The body fills y 0.2 to 1.8. The head, 1.05 above the body's centre, sits at y 2.05 and
        // fills 1.8 to 2.3, so the two meet without overlapping and a shot at either height has
        // one clear target.
        engine::Object& body = box("zombie", {0, 1.0f, metres}, {0.8f, 1.6f, 0.8f});
        body.set_active(false);
        auto& brain = body.add<kit::AI>();
        // With no sight and no hearing the zombie does not notice the player, and stays a still
        // target.
        brain.viewDistance = 0;
        brain.hearingRange = 0;
        body.add<Mortal>().hitPoints = hit_points;
        engine::Object& head = app.world().create("Head", &body);
        head.transform().set_local_position({0, 1.05f, 0});
        head.add<engine::SphereCollider>().radius = 0.25f;
        brain.headPart = head;
        body.set_active(true);
        return brain;
    }

    // Aims at a point 4 ahead whatever the zombie's distance, for a player standing at x 0, z 0.
    // The eye is at y 1.8, so a height of 1 drops the ray 0.2 per unit: it meets a zombie at 4
    // near y 1.08 and one at 6 near y 0.68, both on the body.
    void look_at_height(float y) {
        const engine::Vec3 eye = rig.camera->transform().position();
        rig.camera->transform().set_rotation(engine::look_rotation(engine::Vec3{0, y, 4} - engine::Vec3{0, eye.y, 0}));
    }

    kit::WeaponBehavior& gun() { return *rig.guns[0]; }
    // Counts the parents too, so a widget under a hidden parent is not shown even if it is active
    // itself.
    bool shown(const engine::ObjectRef& ref) const { return ref->active_in_hierarchy(); }
    float alpha(const engine::ObjectRef& ref) const { return ref->get<engine::Image>()->color.a; }
    std::string text(const engine::ObjectRef& ref) const { return ref->get<engine::Text>()->text; }
    std::array<engine::ObjectRef, 4> edges() const {
        return {hud->hitFlashFront, hud->hitFlashBack, hud->hitFlashLeft, hud->hitFlashRight};
    }

    // Hands the blow directly to the player, with no ray or collider involved, so only the damage
    // and the attacker's position matter.
    void hit_player_from(engine::Vec3 from, float damage = 5) {
        kit::Hit blow;
        blow.damage = damage;
        blow.attacker_position = from;
        rig.player->take_hit(blow);
    }

    // The pointers inside belong to the world and go stale once the player is destroyed.
    test::Rig rig;
    kit::PlayerHUD* hud = nullptr;
    engine::Color* tick = nullptr;
};

TEST_F(PlayerHudTest, AHitTakenLightsTheEdgeTowardsWhereItCameFrom) {
    struct Case {
        const char* name;
        engine::Vec3 facing;
        engine::Vec3 attacker;
        Edge lit;
    };
    // The edge depends on where the attacker is relative to the camera's facing: the same spot at
    // z 3 is ahead when looking along +z and behind when looking along -z. Height plays no part,
    // as the last case shows with an attacker 3 above the player.
    const Case cases[] = {
        {"behind", {0, 0, 1}, {0, 1, -3}, back},
        {"ahead", {0, 0, 1}, {0, 1, 3}, front},
        {"on the right", {0, 0, 1}, {3, 1, 0}, right},
        {"on the left", {0, 0, 1}, {-3, 1, 0}, left},
        {"behind a player turned round", {0, 0, -1}, {0, 1, 3}, back},
        {"behind a player looking along x, and above", {1, 0, 0}, {-2, 4, 0}, back},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Health is refilled so that the damage of earlier cases does not add up.
        rig.player->hitPoints = 100;
        rig.camera->transform().set_rotation(engine::look_rotation(c.facing));
        hit_player_from(c.attacker);
        frames(1);
        const auto all = edges();
        for (int e = front; e <= right; ++e) {
            if (e == c.lit) {
                EXPECT_TRUE(shown(all[e]));
                EXPECT_GT(alpha(all[e]), 0.9f);
            } else {
                EXPECT_FALSE(shown(all[e])) << "edge " << e;
            }
        }
        frames(50); // a second: the flash has faded
        for (const auto& edge : all)
            EXPECT_FALSE(shown(edge));
    }
}

TEST_F(PlayerHudTest, AHitFromASideBetweenTwoEdgesLightsBothAndFades) {
    hit_player_from({-3, 1, -3});
    frames(1);
    EXPECT_FALSE(shown(hud->hitFlashFront));
    EXPECT_FALSE(shown(hud->hitFlashRight));
    // At 45 degrees each edge gets cos 45 = 0.707 of full strength, and the first frame's fading
    // brings it to about 0.69.
    EXPECT_NEAR(alpha(hud->hitFlashBack), 0.69f, 0.03f);
    EXPECT_NEAR(alpha(hud->hitFlashLeft), 0.69f, 0.03f);
    const float first = alpha(hud->hitFlashBack);
    frames(10);
    EXPECT_LT(alpha(hud->hitFlashBack), first * 0.8f);
}

TEST_F(PlayerHudTest, TheHealthBarFollowsHealthAndWarnsWhenLow) {
    struct Case {
        float hit_points;
        float fill;
        const char* number;
        bool warning;
    };
    // The warning includes 30 itself but not 31. At 64.5 the number is rounded to 65 while the bar
    // keeps the exact 0.645; at 150 the bar stops at full while the number goes on.
    const Case cases[] = {{100, 1, "100", false}, {64.5f, 0.645f, "65", false}, {31, 0.31f, "31", false},
                          {30, 0.3f, "30", true}, {4, 0.04f, "4", true},        {150, 1, "150", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit_points);
        rig.player->hitPoints = c.hit_points;
        frames(1);
        EXPECT_NEAR(hud->healthBar->get<engine::Image>()->fill_amount, c.fill, 1e-4);
        EXPECT_EQ(text(hud->healthText), c.number);
        EXPECT_EQ(shown(hud->lowHealthWarning), c.warning);
        EXPECT_EQ(hud->healthBar->get<engine::Image>()->color, c.warning ? hud->lowHealthColor : hud->healthColor);
    }
    // Follows on from the last case, which left 150, so a blow of 10 must show 140; health above
    // 100 is not cut back by a hit.
    hit_player_from({0, 1, 3}, 10);
    frames(1);
    EXPECT_EQ(text(hud->healthText), "140");
}

TEST_F(PlayerHudTest, TheAmmunitionFollowsTheMagazineAndTheReserveAndShowsTheReload) {
    gun().bulletsLeft = 3;
    gun().ammo = 25;
    frames(1);
    EXPECT_EQ(text(hud->ammoText), "3 / 25");
    EXPECT_FALSE(shown(hud->reloadBar));
    ASSERT_TRUE(gun().fire());
    frames(1);
    EXPECT_EQ(text(hud->ammoText), "2 / 25");

    gun().reload();
    frames(25); // half of the second it takes
    EXPECT_TRUE(shown(hud->reloadBar));
    // A frame is 0.02 of the reload, so the tolerance allows about one frame either way.
    EXPECT_NEAR(hud->reloadBar->get<engine::Image>()->fill_amount, 0.5f, 0.03f);
    EXPECT_EQ(text(hud->ammoText), "2 / 25") << "the rounds go in when the reload ends";
    frames(30);
    EXPECT_FALSE(shown(hud->reloadBar));
    // The 2 rounds left are topped up to 10 with 8 from the reserve, and 25 - 8 leaves 17.
    EXPECT_EQ(text(hud->ammoText), "10 / 17");

    // A swing delay above zero is enough for the HUD to treat the same gun as a melee weapon and
    // drop the counts.
    gun().meleeSwingDelay = 0.2f;
    frames(1);
    EXPECT_EQ(text(hud->ammoText), "MELEE");
}

TEST_F(PlayerHudTest, EveryHitOnAZombieShowsAMarkerOfItsKind) {
    struct Case {
        const char* name;
        float aim_height;
        float damage;
        const char* sprite;
    };
    // A zombie has 100 hit points, so 25 leaves it standing and 200 kills it wherever it lands.
    // The heights are the centres of the body and the head.
    const Case cases[] = {
        {"body", 1.0f, 25, "hit_marker"},
        {"head", 2.05f, 25, "hit_marker_headshot"},
        {"killing body shot", 1.0f, 200, "hit_marker_kill"},
        {"killing head shot", 2.05f, 200, "hit_marker_headshot_kill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::AI& brain = zombie(4);
        look_at_height(c.aim_height);
        gun().damage = c.damage;
        // Taken before each shot because the count runs on across cases; one shot must add exactly
        // one mark.
        const auto marks = rig.player->feedback().marks_count();
        ASSERT_TRUE(gun().fire());
        frames(1);
        EXPECT_EQ(rig.player->feedback().marks_count(), marks + 1);
        ASSERT_TRUE(shown(hud->hitMarker));
        EXPECT_EQ(hud->hitMarker->get<engine::Image>()->sprite, c.sprite);
        frames(20);
        EXPECT_FALSE(shown(hud->hitMarker)) << "the marker is brief";
        app.world().destroy(brain.object());
        // Lets the old zombie go before the next one is put in the same place.
        frames(1);
    }
}

TEST_F(PlayerHudTest, NoMarkerForAWallOrABodyAlreadyDown) {
    kit::AI& brain = zombie(4, 10);
    look_at_height(1.0f);
    gun().damage = 50;
    ASSERT_TRUE(gun().fire());
    frames(1);
    ASSERT_EQ(hud->hitMarker->get<engine::Image>()->sprite, "hit_marker_kill");
    frames(20);
    // Read after the kill, so neither of the shots that follow may raise it.
    const auto marks = rig.player->feedback().marks_count();
    ASSERT_FALSE(kit::NPCRegistry::of(app).contains(brain));
    // The body is out of the registry but its colliders still stand in the line of fire, so this
    // shot strikes it without earning a mark.
    ASSERT_TRUE(gun().fire());
    frames(1);
    EXPECT_EQ(rig.player->feedback().marks_count(), marks) << "the dead zombie's body";
    app.world().destroy(brain.object());
    box("wall", {0, 1, 6}, {4, 4, 0.5f});
    // The body must be gone before the next shot, or that shot would not reach the wall behind it.
    frames(1);
    ASSERT_TRUE(gun().fire());
    frames(1);
    EXPECT_EQ(rig.player->feedback().marks_count(), marks);
    EXPECT_FALSE(shown(hud->hitMarker));
}

TEST_F(PlayerHudTest, TheCrosshairWidensWithTheWeaponsSpread) {
    struct Case {
        float spread;
        float size; // canvas units across, at a 60 degree view
    };
    // The sizes fit 36 + height * tan(spread) / tan(half the view), with a canvas 540 high. For
    // 1.2 degrees that is 36 + 540 * 0.02095 / 0.57735 = 55.59; with no spread the 36 remains as
    // the smallest size.
    const Case cases[] = {{0, 36}, {1.2f, 55.59f}, {6, 134.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spread);
        gun().spread = c.spread;
        frames(1);
        EXPECT_NEAR(hud->crosshair->get<engine::RectTransform>()->size.x, c.size, 0.1f);
        EXPECT_NEAR(hud->crosshair->get<engine::RectTransform>()->size.y, c.size, 0.1f);
    }
}

TEST_F(PlayerHudTest, TheCrosshairFollowsTheViewItIsDrawnIn) {
    struct Case {
        const char* name;
        float field_of_view;
        float canvas_height;
        float size;
    };
    // The same sum with a spread of 1.2: a height of 720 gives 36 + 26.12, and a 90 degree view,
    // whose half has a tangent of 1, gives 36 + 11.31.
    const Case cases[] = {{"4:3, taller in canvas units", 60, 720, 62.12f}, {"a wider view", 90, 540, 47.31f}};
    gun().spread = 1.2f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hud->set_view(c.field_of_view, c.canvas_height);
        frames(1);
        EXPECT_NEAR(hud->crosshair->get<engine::RectTransform>()->size.x, c.size, 0.1f);
    }
    EXPECT_EQ(kit::PlayerHUD::find(app), hud);
}

TEST_F(PlayerHudTest, TheCrosshairTurnsRedOverALiveZombieOnly) {
    kit::AI& brain = zombie(6);
    look_at_height(1.0f);
    frames(1);
    EXPECT_TRUE(hud->over_enemy());
    EXPECT_EQ(*tick, hud->crosshairEnemyColor);

    rig.camera->transform().set_rotation(engine::look_rotation({1, 0, 0}));
    frames(1);
    EXPECT_FALSE(hud->over_enemy());
    EXPECT_EQ(*tick, hud->crosshairColor);

    look_at_height(1.0f);
    // The near face of the body is at z 5.6, just beyond a range of 5, though the aim is right on
    // it.
    gun().range = 5;
    frames(1);
    EXPECT_FALSE(hud->over_enemy()) << "out of the weapon's reach";

    // With the range restored, leaving the registry is the only thing that can keep the crosshair
    // from turning red.
    gun().range = 100;
    brain.leave_registry();
    frames(1);
    EXPECT_FALSE(hud->over_enemy()) << "a zombie already down";
}

TEST_F(PlayerHudTest, AllOfItHidesWithoutAPlayer) {
    // Lights a flash first, so the test also covers feedback that is still showing when the player
    // goes.
    hit_player_from({0, 1, -3});
    frames(1);
    ASSERT_TRUE(shown(hud->hitFlashBack));
    app.world().destroy(*rig.root); // gone at the end of the frame
    // The player still exists during the first frame; the second is the first that the HUD runs
    // without one.
    frames(2);
    EXPECT_FALSE(shown(hud->crosshair));
    EXPECT_FALSE(shown(hud->hitFlashBack));
}

} // namespace

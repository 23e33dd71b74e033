// The shooter's HUD feedback in the real "game_play" scene: wired to the player, its gun and
// its health, and lit from the side a blow comes from.
#include "mission_fixture.hpp"

#include "engine/ui/image.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/player/player_hud.hpp"

namespace {

// Plays the first level up to live action and checks that the HUD widgets follow the player's
// health, ammunition and the direction of a blow. The tests change the player directly, then run a
// few frames before reading the widgets.
class PlayerFeedback : public test::MissionTest {
protected:
    void play_level_one() {
        start(1, 1);
        run_until_ok();
        press("ok_btn");
        // Four frames for the HUD to catch up after the mission begins.
        run(0.2);
    }
    kit::FPSPlayer& player() { return *kit::FPSPlayer::find(app); }
};

TEST_F(PlayerFeedback, EveryWidgetOfTheHudIsInTheScene) {
    start(1, 1);
    const auto& hud = *named("hud_feedback").get<kit::PlayerHUD>();
    // Pointers to the references held by the HUD component, so a widget left unlinked there fails
    // even if its object exists.
    for (const engine::ObjectRef* ref :
         {&hud.crosshair, &hud.healthBar, &hud.healthText, &hud.lowHealthWarning, &hud.hitFlashFront, &hud.hitFlashBack, &hud.hitFlashLeft,
          &hud.hitFlashRight, &hud.ammoText, &hud.reloadBar, &hud.hitMarker})
        EXPECT_TRUE(ref->get() != nullptr);
}

TEST_F(PlayerFeedback, ShowsTheCrosshairHealthAndTheLevelsAmmunition) {
    play_level_one();
    EXPECT_TRUE(shown("crosshair"));
    EXPECT_EQ(text("health_text"), "100");
    EXPECT_EQ(text("ammo_text"), "10 / 600000");
    EXPECT_FALSE(shown("low_health_warning"));
    // Written straight to the player, so no blow and no flash is involved.
    player().hitPoints = 20;
    run(0.1);
    EXPECT_EQ(text("health_text"), "20");
    EXPECT_TRUE(shown("low_health_warning"));
}

TEST_F(PlayerFeedback, ABlowFromBehindLightsTheBackEdge) {
    play_level_one();
    const engine::Transform& eye = player().camera().transform();
    kit::Hit blow;
    blow.damage = 5;
    // Two units against the view direction, which is behind the camera whichever way the level
    // turns the player.
    blow.attacker_position = eye.position() - eye.forward() * 2.0f;
    player().take_hit(blow);
    run(0.1);
    EXPECT_TRUE(shown("hit_flash_back"));
    EXPECT_FALSE(shown("hit_flash_front"));
    EXPECT_FALSE(shown("hit_flash_left"));
    EXPECT_FALSE(shown("hit_flash_right"));
    EXPECT_EQ(text("health_text"), "95");
}

} // namespace

// The window's hold on a mission: Esc and a lost focus pause as the pause button does, Q changes weapon.
#include "game/mission_fixture.hpp"

#include "engine/ui/modal.hpp"
#include "game/play_ui.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/weapons/player_weapons.hpp"
#include "platform/ads/simulated_ad_networks.hpp"
#include "window/mission_controls.hpp"

#include <gtest/gtest.h>

namespace {

using window::MissionControls;

// The tests call the static MissionControls functions on the fixture's app and read the result
// back from three places: the HUD objects shown, the time scale and MissionControls' own queries.
// Most begin with past_the_instructions, since a started mission is not in play until its OK
// button has been pressed; the ad tests also drive the simulated network by hand, so that an ad
// opens and closes at a known step.
class MissionControlsTest : public test::MissionTest {
protected:
    // Leaves level 1 of mode 1 running with the instruction panel dismissed. The helper returns
    // void because ASSERT_TRUE leaves the function with a bare return.
    void past_the_instructions() {
        start(1, 1);
        run_until_ok();
        ASSERT_TRUE(press("ok_btn"));
        run(0.2);
    }
};

TEST_F(MissionControlsTest, TheMissionIsInPlayOnlyOnceTheInstructionsAreRead) {
    start(1, 1);
    // The HUD already exists here, so the false from in_play below comes from the instruction
    // panel and not from a missing mission.
    ASSERT_NE(MissionControls::hud(app), nullptr);
    EXPECT_FALSE(MissionControls::in_play(app));
    run_until_ok();
    ASSERT_TRUE(press("ok_btn"));
    run(0.1);
    EXPECT_TRUE(MissionControls::in_play(app));
}

TEST_F(MissionControlsTest, PauseShowsThePausePanelAndStopsGameTimeAsThePauseButtonDoes) {
    past_the_instructions();
    MissionControls::pause(app);
    EXPECT_TRUE(shown("pause_panel"));
    EXPECT_FALSE(shown("kgf_map"));
    EXPECT_EQ(app.time().time_scale(), 0);
    EXPECT_TRUE(MissionControls::paused(app));
    EXPECT_FALSE(MissionControls::in_play(app));
    // Unlike back, pause must not toggle: called on a paused mission, it leaves the panel up.
    MissionControls::pause(app);
    EXPECT_TRUE(shown("pause_panel")) << "a second pause (focus lost while paused) changes nothing";
}

TEST_F(MissionControlsTest, BackPausesAndBackAgainResumes) {
    past_the_instructions();
    MissionControls::back(app);
    EXPECT_TRUE(MissionControls::paused(app));
    MissionControls::back(app);
    EXPECT_FALSE(MissionControls::paused(app));
    EXPECT_FALSE(shown("pause_panel"));
    EXPECT_EQ(app.time().time_scale(), 1);
    EXPECT_TRUE(shown("kgf_map"));
}

TEST_F(MissionControlsTest, ChangeWeaponStepsToTheNextSlotAsTheHudButtonDoes) {
    past_the_instructions();
    auto* weapons = kit::FPSPlayer::find(app)->weapons();
    ASSERT_NE(weapons, nullptr);
    EXPECT_EQ(weapons->selected_number(), 0);
    MissionControls::change_weapon(app);
    EXPECT_EQ(weapons->selected_number(), 1);
    EXPECT_TRUE(shown("img_plus"));
}

TEST_F(MissionControlsTest, AFullScreenAdOverTheMissionTakesThePointerUntilItIsClosed) {
    past_the_instructions();
    ASSERT_FALSE(MissionControls::overlay_up(app));
    auto& sims = platform::ads::simulated_ad_networks(app);
    // Without auto close the ad stays until close_overlay, and with the fill set to always a
    // request cannot come back empty, so the test does not hang on chance or timing.
    sims.set_auto_close(false);
    sims.behaviour(platform::ads::AdNetwork::unity, platform::ads::AdKind::interstitial).fill = platform::ads::Fill::always;
    platform::ads::UnityAds& unity = *sims.networks().unity;
    unity.initialize("1234567");
    // The simulated network gets three seconds to have an ad ready before show.
    run(3);
    ASSERT_TRUE(unity.is_ready());
    unity.show();
    app.frame(frame_seconds);
    EXPECT_TRUE(MissionControls::overlay_up(app));
    EXPECT_FALSE(MissionControls::in_play(app)) << "the mouse must reach the ad's close control";
    sims.close_overlay();
    EXPECT_FALSE(MissionControls::overlay_up(app));
    EXPECT_TRUE(MissionControls::in_play(app));
}

// The window steps an AdHold before each frame: game time stands while the ad is up.
TEST_F(MissionControlsTest, AFullScreenAdHoldsTheMissionUntilItClosesAndAPauseTakenMeanwhileStays) {
    past_the_instructions();
    auto& sims = platform::ads::simulated_ad_networks(app);
    sims.set_auto_close(false);
    sims.behaviour(platform::ads::AdNetwork::unity, platform::ads::AdKind::interstitial).fill = platform::ads::Fill::always;
    platform::ads::UnityAds& unity = *sims.networks().unity;
    unity.initialize("1234567");
    window::AdHold hold;
    // The hold is updated before each frame, so a frame already runs under the time scale that the
    // hold has chosen.
    const auto step = [&](double seconds) {
        for (double t = 0; t < seconds; t += frame_seconds) {
            hold.update(app);
            app.frame(frame_seconds);
        }
    };
    // The order matters: the second round ends paused, and a round without a pause could not start
    // from there. Both rounds share one hold, which also shows that it can hold again after
    // letting go.
    for (const bool pause_meanwhile : {false, true}) {
        step(3);
        ASSERT_TRUE(unity.is_ready());
        unity.show();
        // The hold needs an update to notice the ad, so the game time is sampled only after these
        // steps. From then on it must not move at all, hence the exact comparison.
        step(0.1);
        ASSERT_TRUE(hold.holding());
        const double game_time = app.time().time();
        step(2);
        EXPECT_EQ(app.time().time(), game_time) << "the zombies wait while the ad covers them";
        // Back is pressed while the ad already holds time still. When the ad closes, the hold must
        // leave that pause alone: the scale stays 0 in this round, and returns to 1 in the other.
        if (pause_meanwhile) MissionControls::back(app);
        sims.close_overlay();
        step(0.1);
        EXPECT_FALSE(hold.holding());
        EXPECT_EQ(MissionControls::paused(app), pause_meanwhile);
        EXPECT_EQ(app.time().time_scale(), pause_meanwhile ? 0.0f : 1.0f);
        if (!pause_meanwhile) {
            EXPECT_GT(app.time().time(), game_time);
        }
    }
}

TEST_F(MissionControlsTest, TheInstructionsThePauseAndAnyModalPopupAreOverlays) {
    start(1, 1);
    EXPECT_TRUE(MissionControls::overlay_up(app)) << "the instruction panel";
    run_until_ok();
    ASSERT_TRUE(press("ok_btn"));
    run(0.1);
    EXPECT_FALSE(MissionControls::overlay_up(app));
    // The popup hangs under the HUD's object and carries nothing but a Modal; deactivating it,
    // without destroying it or running a frame, is enough to put the mission back in play.
    engine::Object& popup = app.world().create("popup", &MissionControls::hud(app)->object());
    popup.add<engine::Modal>();
    EXPECT_TRUE(MissionControls::overlay_up(app)) << "a modal popup over the HUD";
    EXPECT_FALSE(MissionControls::in_play(app));
    popup.set_active(false);
    EXPECT_TRUE(MissionControls::in_play(app));
    MissionControls::pause(app);
    EXPECT_TRUE(MissionControls::overlay_up(app));
}

TEST_F(MissionControlsTest, NothingHappensOutsideAMission) {
    app.scenes().load_now("level_end");
    app.frame(frame_seconds);
    // With no HUD the three calls below must do nothing; a time scale still at 1 shows that
    // neither pause nor back stopped the clock.
    EXPECT_EQ(MissionControls::hud(app), nullptr);
    MissionControls::pause(app);
    MissionControls::back(app);
    MissionControls::change_weapon(app);
    EXPECT_EQ(app.time().time_scale(), 1);
    EXPECT_FALSE(MissionControls::in_play(app));
}

} // namespace

// The window's hold on a mission: Esc and a lost focus pause as the pause button does, Q changes weapon.
#include "game/mission_fixture.hpp"

#include "kit/player/fps_player.hpp"
#include "kit/weapons/player_weapons.hpp"
#include "window/mission_controls.hpp"

#include <gtest/gtest.h>

namespace {

using window::MissionControls;

class MissionControlsTest : public test::MissionTest {
protected:
    void past_the_instructions() {
        start(1, 1);
        run_until_ok();
        ASSERT_TRUE(press("ok_btn"));
        run(0.2);
    }
};

TEST_F(MissionControlsTest, TheMissionIsInPlayOnlyOnceTheInstructionsAreRead) {
    start(1, 1);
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

TEST_F(MissionControlsTest, NothingHappensOutsideAMission) {
    app.scenes().load_now("level_end");
    app.frame(frame_seconds);
    EXPECT_EQ(MissionControls::hud(app), nullptr);
    MissionControls::pause(app);
    MissionControls::back(app);
    MissionControls::change_weapon(app);
    EXPECT_EQ(app.time().time_scale(), 1);
    EXPECT_FALSE(MissionControls::in_play(app));
}

} // namespace

// The mission HUD on the real "game_play" scene: the instruction panel, pause and its ways
// out, and the minimap buttons.
#include "mission_fixture.hpp"

#include "kit/map_system.hpp"
#include "menus/general_script.hpp"

namespace {

// Presses the HUD's buttons on the loaded mission scene and checks which objects show, how fast
// time runs and how far the objective text has been typed. Panels and time scale react within the
// press itself, while a scene change needs a further frame. Tests that need play under way first
// wait for the OK button and press it.
class Hud : public test::MissionTest {
protected:
    // Whether the component is enabled, which is apart from whether its object shows: at the start
    // the map object is visible while its system is off.
    bool map_system_on() { return named("kgf_map").get<kit::MapSystem>()->enabled(); }
};

TEST_F(Hud, OpensWithTheInstructionPanelAndTheMapSystemOff) {
    start(1, 1);
    EXPECT_TRUE(shown("instructional_panel"));
    EXPECT_FALSE(shown("pause_panel"));
    EXPECT_TRUE(shown("kgf_map"));
    EXPECT_FALSE(map_system_on());
    EXPECT_TRUE(shown("hide_map_btn"));
    EXPECT_FALSE(shown("show_map_btn"));
    run_until_ok();
    press("ok_btn");
    EXPECT_TRUE(map_system_on());
}

TEST_F(Hud, PauseDuringTypingHoldsItAndResumeGoesOn) {
    start(1, 1);
    // A letter takes 0.1 seconds, two frames. The first came in the starting frame, so six more
    // frames make "Show".
    run(0.3);
    EXPECT_EQ(objective(), "Show");
    EXPECT_TRUE(press("pause_btn"));
    EXPECT_EQ(app.time().time_scale(), 0.0f);
    EXPECT_TRUE(shown("pause_panel"));
    EXPECT_FALSE(shown("kgf_map"));
    // Sixty frames at time scale 0. At normal speed they would have typed some thirty letters
    // more.
    run(3);
    EXPECT_EQ(objective(), "Show");
    EXPECT_FALSE(shown("ok_btn"));
    EXPECT_TRUE(press("resume"));
    EXPECT_EQ(app.time().time_scale(), 1.0f);
    EXPECT_FALSE(shown("pause_panel"));
    EXPECT_TRUE(shown("kgf_map"));
    // Two frames bring the fifth character, the space, so typing goes on from where it stopped.
    run(0.1);
    EXPECT_EQ(objective(), "Show ");
}

TEST_F(Hud, RetryReloadsTheMissionWithAFreshStateAtNormalSpeed) {
    start(1, 1);
    run_until_ok();
    press("ok_btn");
    app.frame(frame_seconds);
    // Values a new mission would not have, so that anything carried over the reload shows up
    // below.
    state().i_totSoldier = 4;
    state().i_tot_headShot = 3;
    state().i_totDrum = -2;
    state().is_complete = true;
    press("pause_btn");
    EXPECT_TRUE(press("retry"));
    EXPECT_EQ(app.time().time_scale(), 1.0f);
    // This frame carries out the load; the one after it runs the new scene's starts, which set the
    // counter and type the first letter.
    app.frame(frame_seconds);
    EXPECT_EQ(app.scenes().active(), "game_play");
    // The load by the fixture and the one by retry.
    EXPECT_EQ(app.scenes().load_count(), 2);
    app.frame(frame_seconds);
    EXPECT_EQ(counter(), "15");
    EXPECT_FALSE(state().is_time);
    EXPECT_FALSE(state().is_complete);
    EXPECT_EQ(state().i_tot_headShot, 0);
    EXPECT_EQ(state().i_totDrum, 0);
    EXPECT_FALSE(shown("Levels/mode1/m1_level_1"));
    EXPECT_FALSE(shown("pause_panel"));
    EXPECT_EQ(objective(), "S");
}

TEST_F(Hud, MenuLoadsTheSceneAtPosition0AtNormalSpeed) {
    start(1, 1);
    press("pause_btn");
    EXPECT_TRUE(press("menu"));
    app.frame(frame_seconds);
    EXPECT_EQ(app.scenes().active(), "main_menu");
    EXPECT_EQ(app.time().time_scale(), 1.0f);
}

TEST_F(Hud, TheMapKeepsThePlayersChoiceThroughPause) {
    const struct {
        bool hide;
        bool shown_after_resume;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hide ? "hidden" : "left shown");
        // Loads the scene anew for each row, so the second does not inherit the hidden map of the
        // first.
        start(1, 1);
        if (c.hide) {
            EXPECT_TRUE(press("hide_map_btn"));
            EXPECT_TRUE(logged("hide_map"));
            EXPECT_TRUE(shown("show_map_btn"));
            EXPECT_FALSE(shown("hide_map_btn"));
        }
        press("pause_btn");
        // Pause hides the map in both rows; resume must restore the earlier choice and not simply
        // show it.
        EXPECT_FALSE(shown("kgf_map"));
        press("resume");
        EXPECT_EQ(shown("kgf_map"), c.shown_after_resume);
    }
}

TEST_F(Hud, ShowMapUndoesHideMap) {
    start(1, 1);
    press("hide_map_btn");
    EXPECT_TRUE(press("show_map_btn"));
    EXPECT_TRUE(logged("Show_map"));
    EXPECT_TRUE(shown("kgf_map"));
    EXPECT_TRUE(shown("hide_map_btn"));
    EXPECT_FALSE(shown("show_map_btn"));
    // A pause and resume prove that the remembered choice was undone too, not just what is on
    // screen.
    press("pause_btn");
    press("resume");
    EXPECT_TRUE(shown("kgf_map"));
}

TEST_F(Hud, TheControlsButtonHidesJoystickAndJump) {
    start(1, 1);
    EXPECT_TRUE(press("hide_controls_btn"));
    EXPECT_FALSE(shown("joystick"));
    EXPECT_FALSE(shown("jump_btn"));
    EXPECT_TRUE(shown("reload_btn"));
}

TEST_F(Hud, TheSceneCarriesASubscribedErrorReporter) {
    start(1, 1);
    GeneralScript* reporter = GeneralScript::_instance(app);
    ASSERT_NE(reporter, nullptr);
    EXPECT_EQ(&reporter->object(), &named("GeneralScript"));
    EXPECT_TRUE(reporter->isExceptionHandlingSetup);
    EXPECT_TRUE(app.log().has_callback());
}

} // namespace

// The mission director on the real "game_play" scene: level data, typing, content, waves,
// the mission state across loads, and settings the scene cannot play.
#include "mission_fixture.hpp"

#include "engine/audio.hpp"
#include "kit/weapon_behavior.hpp"

namespace {

using test::MissionTest;

// The fixture drives the mission scene frame by frame. Most tests write the mission state
// directly, for example the number of zombies left, instead of playing the kills out.
class Director : public MissionTest {
protected:
    kit::WeaponBehavior& weapon() { return *named("Player/camera/gun").get<kit::WeaponBehavior>(); }
    engine::Vec3 player_position() { return named("Player").transform().position(); }
    // Reads the wave's own switch and not its visibility, because the waves can be switched on
    // while the level content around them is still off.
    bool wave_on(int level, int wave) {
        return named("Levels/mode1/m1_level_" + std::to_string(level) + "/wave_" + std::to_string(wave)).active_self();
    }
};

TEST_F(Director, Mode1Level1SetsTheCounterTheGunThePlayerAndTheLights) {
    start(1, 1);
    EXPECT_EQ(counter(), "15");
    // The result screen later subtracts the remaining zombies from this value, so it has to hold
    // the target and not just the text on screen.
    EXPECT_EQ(state().i_soldier_counter, 15);
    // The player's gun object comes before the director in the scene: only the execution
    // order gets the level's ammunition into it.
    EXPECT_EQ(weapon().ammo, 600000);
    EXPECT_EQ(weapon().bulletsPerClip, 10);
    EXPECT_EQ(player_position(), engine::Vec3(-40, 0, -40));
    EXPECT_TRUE(shown("Maps/city_map"));
    EXPECT_TRUE(shown("Lights/dir_light_1"));
    EXPECT_TRUE(shown("Lights/dir_light_2"));
    EXPECT_EQ(count_logged("AAAA 1"), 2);
    EXPECT_EQ(failures(), "");
}

TEST_F(Director, MusicFollowsTheSoundSetting) {
    const struct {
        // 0 silences the music. The 5 covers a stored value that is neither 0 nor 1, which has to
        // sound like 1.
        int sound;
        float volume;
    } cases[] = {{1, 0.25f}, {0, 0.0f}, {5, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        load(1, 1, c.sound);
        EXPECT_FLOAT_EQ(named("bg_music").get<engine::AudioSource>()->volume, c.volume);
    }
}

TEST_F(Director, TypesOneLetterPerTenthOfASecondAndShowsOkTwoSecondsAfterTheLast) {
    const std::string full = "Show your shooting skills, Kill 15 Zombies"; // 42 letters
    start(1, 1);
    EXPECT_EQ(objective(), "S") << "the first letter shows at once";
    run(0.05);
    EXPECT_EQ(objective(), "S");
    run(0.05);
    EXPECT_EQ(objective(), "Sh");
    run(3.95);
    EXPECT_EQ(objective(), full.substr(0, 41));
    run(0.05);
    EXPECT_EQ(objective(), full) << "42 letters take 4.1 s";
    EXPECT_FALSE(shown("ok_btn"));
    run(1.95);
    EXPECT_FALSE(shown("ok_btn"));
    run(0.05);
    EXPECT_TRUE(shown("ok_btn"));
    run(1);
    EXPECT_EQ(objective(), full);
}

TEST_F(Director, OkStartsTheClockAndTheLevelContentSwitchesOnInTheNextFrame) {
    start(1, 1);
    EXPECT_FALSE(press("ok_btn")) << "OK cannot be pressed before it shows";
    run_until_ok();
    EXPECT_FALSE(state().is_time);
    EXPECT_TRUE(press("ok_btn"));
    EXPECT_TRUE(state().is_time);
    EXPECT_FALSE(shown("instructional_panel"));
    EXPECT_FALSE(shown("Levels/mode1/m1_level_1"));
    // Pressing OK just sets the flag. The director acts on it in its next update, so the content
    // needs one more frame.
    app.frame(frame_seconds);
    EXPECT_TRUE(shown("Levels/mode1/m1_level_1"));
    EXPECT_FALSE(shown("Levels/mode1/m1_level_2"));
    EXPECT_FALSE(shown("Levels/mode2/m2_level_1"));
}

struct LevelCase {
    int level;
    const char* counter;
    int ammo;
    // Compared letter by letter, including the trailing space of level 3 and the missing space in
    // level 19. Tidying the wording here or in the table without the other fails the test.
    const char* objective;
};

TEST_F(Director, AppliesEachLevelsTargetAmmunitionAndObjective) {
    const LevelCase cases[] = {
        {1, "15", 600000, "Show your shooting skills, Kill 15 Zombies"},
        {2, "12", 700000, "Kill 12 Zombies before they kill you"},
        {3, "21", 10000000, "Load your gun and Kill 21 Zombies "},
        {11, "8", 6000000, "New task given to you, Kill 8 Zombies!"},
        {12, "11", 7000000, "You did well earlier, Expecting the same aggressions from you, Now Kill 11 Zombies!"},
        {19, "30", 24000000, "Survive till the end, Kill 30Zombies"},
        {20, "33", 25000000, "You are on the edge!Do your best! Kill 33 Zombies"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        start(1, c.level);
        EXPECT_EQ(counter(), c.counter);
        EXPECT_EQ(weapon().ammo, c.ammo);
        run_until_ok();
        EXPECT_EQ(objective(), c.objective);
        EXPECT_EQ(count_logged("AAAA " + std::to_string(c.level)), 2);
        // All levels run in one application, so the log is emptied to let the count of the next
        // level start from zero.
        app.log().clear_recent();
    }
}

// Level 7 brings its waves at 28, 21, 14 and 7 zombies left. A count of 26 passes just the first
// threshold, so wave 2 stays off however many frames go by.
TEST_F(Director, Level7WavesComeOnePerFrameAndInOrder) {
    start(1, 7);
    state().i_totSoldier = 29;
    app.frame(frame_seconds);
    EXPECT_FALSE(wave_on(7, 1));
    state().i_totSoldier = 26; // three kills in one frame
    app.frame(frame_seconds);
    EXPECT_TRUE(wave_on(7, 1));
    EXPECT_FALSE(wave_on(7, 2));
    app.frame(frame_seconds);
    EXPECT_FALSE(wave_on(7, 2)) << "wave 2 waits for 21";
    state().i_totSoldier = 21;
    app.frame(frame_seconds);
    EXPECT_TRUE(wave_on(7, 2));
    EXPECT_FALSE(wave_on(7, 3));
    // The count now satisfies both remaining thresholds, 14 and 7, at once. The waves still come
    // in order and one frame apart.
    state().i_totSoldier = 0;
    app.frame(frame_seconds);
    EXPECT_TRUE(wave_on(7, 3));
    EXPECT_FALSE(wave_on(7, 4)) << "one wave per frame";
    app.frame(frame_seconds);
    EXPECT_TRUE(wave_on(7, 4));
    EXPECT_FALSE(shown("Levels/mode1/m1_level_7/wave_1")) << "waves sit inside content that is still off";
    // The count has also dropped below the first threshold of level 8, which is 32, so this shows
    // that the rule follows the played level.
    EXPECT_FALSE(wave_on(8, 1));
}

// The counts sit on both sides of each threshold: 11 and 6 are one too many, while 10 and 5 are
// already enough. Reaching the number is sufficient; it need not be passed.
TEST_F(Director, Level1WavesComeAtTenAndFive) {
    start(1, 1);
    const struct {
        int remaining;
        bool wave1, wave2;
    } steps[] = {{11, false, false}, {10, true, false}, {6, true, false}, {5, true, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.remaining);
        state().i_totSoldier = s.remaining;
        app.frame(frame_seconds);
        EXPECT_EQ(wave_on(1, 1), s.wave1);
        EXPECT_EQ(wave_on(1, 2), s.wave2);
    }
}

// Mode 2 takes no target or ammunition from a level table, so both keep the 0 of a fresh state.
// That 0 meets both thresholds of level 1, 10 and 5, and with one wave per frame the second needs
// a frame more.
TEST_F(Director, Mode2AfterAFreshStartShowsZeroAndThePlaceholder) {
    start(2, 1);
    EXPECT_EQ(counter(), "0");
    EXPECT_EQ(weapon().ammo, 0);
    EXPECT_EQ(player_position(), engine::Vec3(-60, 0, 70));
    EXPECT_FALSE(shown("Lights/dir_light_1"));
    EXPECT_FALSE(logged("AAAA"));
    // The wave rule of level 1 runs on the count of 0, on the hidden mode-1 content.
    EXPECT_TRUE(wave_on(1, 1));
    app.frame(frame_seconds);
    EXPECT_TRUE(wave_on(1, 2));
    run_until_ok();
    EXPECT_EQ(objective(), "Complete your mission objective");
    press("ok_btn");
    app.frame(frame_seconds);
    EXPECT_TRUE(shown("Levels/mode2/m2_level_1"));
    EXPECT_FALSE(shown("Levels/mode1/m1_level_1"));
}

// Level 3 starts with 21 zombies, and four kills leave 17. A mode-2 mission takes over that
// remaining count as its own counter and target, so the mission state must survive the scene load.
TEST_F(Director, Mode2AfterAFailedMode1MissionStartsFromTheCountItLeft) {
    start(1, 3);
    run_until_ok();
    press("ok_btn");
    state().i_totSoldier = 17; // four kills, then the player died
    start(2, 4);
    EXPECT_EQ(counter(), "17");
    EXPECT_EQ(state().i_soldier_counter, 17);
    EXPECT_EQ(weapon().ammo, 10000000) << "the ammunition of the mode-1 mission carries over too";
    // OK set this flag in the mode-1 mission. The load has to clear it although it keeps the
    // counts, or the new content would come on before the player presses OK.
    EXPECT_FALSE(state().is_time);
    EXPECT_EQ(player_position(), engine::Vec3(-24, 0, 70));
}

// The warnings are parts of log lines, so a case may give just the start of one. The played values
// are what the store must hold after the load.
struct BadSetting {
    int mode, level;
    std::vector<std::string> warnings;
    int played_mode, played_level;
    const char* counter;
};

// The mode is settled first and the level is then checked against that mode's range. Mode 3 with
// level 5 becomes mode 1 and keeps level 5, with its target of 30, while mode -1 with level 50
// needs both replacements and logs both.
TEST_F(Director, SettingsTheSceneCannotPlayFallBackToLevel1WithALogLine) {
    const BadSetting cases[] = {
        {1, 0, {"SelectLevel 0 is outside the levels 1 to 20 of mode 1; the mission is played as level 1"}, 1, 1, "15"},
        {1, 99, {"SelectLevel 99 is outside the levels 1 to 20 of mode 1"}, 1, 1, "15"},
        {1, -3, {"SelectLevel -3 is outside the levels 1 to 20 of mode 1"}, 1, 1, "15"},
        {1, 21, {"SelectLevel 21 is outside the levels 1 to 20 of mode 1"}, 1, 1, "15"},
        {2, 0, {"SelectLevel 0 is outside the levels 1 to 10 of mode 2"}, 2, 1, "0"},
        {2, 11, {"SelectLevel 11 is outside the levels 1 to 10 of mode 2"}, 2, 1, "0"},
        {0, 1, {"SelectMode 0 is not a mode of this game (1 or 2); the mission is played in mode 1"}, 1, 1, "15"},
        {3, 5, {"SelectMode 3 is not a mode of this game"}, 1, 5, "30"},
        {-1, 50, {"SelectMode -1 is not a mode", "SelectLevel 50 is outside the levels 1 to 20 of mode 1"}, 1, 1, "15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", level " + std::to_string(c.level));
        // Without this reset the mode-2 cases would inherit the 15 zombies of the mode-1 case
        // before them instead of showing 0.
        state() = {}; // as after a fresh start of the application
        app.log().clear_recent();
        start(c.mode, c.level);
        for (const auto& warning : c.warnings)
            EXPECT_TRUE(logged(warning)) << warning;
        EXPECT_EQ(counter(), c.counter);
        EXPECT_EQ(store_keys::SelectMode.get(app.store()), c.played_mode) << "the result screen and a retry read what was played";
        EXPECT_EQ(store_keys::SelectLevel.get(app.store()), c.played_level);
        const std::string mode = std::to_string(c.played_mode), level = std::to_string(c.played_level);
        const std::string prefix = "m" + mode + "_";
        // The names are put together from the played values: mode 3 with level 5 has to land on
        // "StartPoints/mode1/m1_start_5".
        EXPECT_EQ(player_position(), named("StartPoints/mode" + mode + "/" + prefix + "start_" + level).transform().position());
        // The mode-2 missions do not write this line, so it is expected for mode 1 alone.
        if (c.played_mode == 1) {
            EXPECT_EQ(count_logged("AAAA " + level), 2);
        }
        run_until_ok();
        EXPECT_TRUE(press("ok_btn"));
        app.frame(frame_seconds);
        EXPECT_TRUE(shown("Levels/mode" + mode + "/" + prefix + "level_" + level)) << "the mission is playable";
        EXPECT_EQ(failures(), "");
    }
}

// A stale level number won as level 1 must not open the levels up to it.
TEST_F(Director, AStaleLevelWonAsLevel1UnlocksOnlyLevel1) {
    // The director replaces the stored 21 with 1 as the mission loads. The result screen takes the
    // stored level as it is, even far above the progress, so without that correction this win
    // would raise the progress to 21.
    start(1, 21);
    state().is_complete = true;
    app.scenes().load_now("level_end");
    app.frame(frame_seconds);
    EXPECT_EQ(store_keys::HighestLevelM1.get(app.store()), 1);
    EXPECT_EQ(failures(), "");
}

} // namespace

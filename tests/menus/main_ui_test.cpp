// The main menu on the real "main_menu" scene: the loading wait, the screen flow, the mode
// lock, the way back from a won mission, the music switch and the click rule.
#include "main_menu_fixture.hpp"

#include "game/main_menu_flags.hpp"

#include <set>
#include <vector>

namespace {

namespace keys = store_keys;

// These paths are how the tests reach scene objects, so renaming or moving an object in the scene
// means changing its path here.
constexpr std::string_view loading = "Canvas/loading_panel";
constexpr std::string_view main_menu = "Canvas/main_menu_panel";
// The item screen is a root object of its own, outside Canvas. Hiding something under Canvas
// therefore leaves it alone, which is why the flow table checks that it and the main menu are not
// both up.
constexpr std::string_view item_screen = "GunSelection";
constexpr std::string_view mode_panel = "Canvas/mode_selection_pannel";
constexpr std::string_view level_panel = "Canvas/GameObject/level_selection_panel";
// This button hangs directly under Canvas and not under the level panel, so it has to be shown and
// hidden separately. The flow table lists both for that reason.
constexpr std::string_view level_back = "Canvas/LevelBackBtn";
constexpr std::string_view mode_popup = "Canvas/mode_pop_up";
constexpr std::string_view exit_panel = "Canvas/exit_panel";

constexpr std::string_view play = "Canvas/main_menu_panel/PlayBtn";
constexpr std::string_view shop = "Canvas/main_menu_panel/ShopBtn";
constexpr std::string_view shop_back = "GunSelection/ShopBackBtn";
constexpr std::string_view item_next = "GunSelection/ContinueBtn";
constexpr std::string_view mode_back = "Canvas/mode_selection_pannel/ModeBackBtn";
constexpr std::string_view mode1 = "Canvas/mode_selection_pannel/Mode1Btn";
constexpr std::string_view mode2 = "Canvas/mode_selection_pannel/Mode2Btn";
constexpr std::string_view popup_ok = "Canvas/mode_pop_up/PopUpOkBtn";
constexpr std::string_view sound_on = "Canvas/main_menu_panel/SoundOnBtn";
constexpr std::string_view sound_off = "Canvas/main_menu_panel/SoundOffBtn";

class MainMenu : public test::MainMenuTest {
protected:
    // The flags are looked up through the application, not the scene. A value set before
    // open_menu() is therefore there when the menu starts, and a second Application begins with
    // its own.
    main_UI_flags& flags() { return main_UI_flags::of(app); }
};

TEST_F(MainMenu, TheLoadingPanelHoldsTheMenuForFiveSeconds) {
    open_menu();
    EXPECT_TRUE(shown(loading));
    EXPECT_FALSE(shown(main_menu));
    EXPECT_EQ(get(keys::ShowGDPR), 1);
    // 4.9 seconds must still be inside the wait, and the further 0.1 brings the total to five, so
    // the two checks enclose the moment of the switch.
    run(4.9);
    EXPECT_TRUE(shown(loading));
    EXPECT_FALSE(shown(main_menu));
    run(0.1);
    EXPECT_FALSE(shown(loading));
    EXPECT_TRUE(shown(main_menu));
}

TEST_F(MainMenu, LeavingDuringTheWaitCancelsTheDelayedShow) {
    open_menu();
    run(2);
    // The first visit is two seconds old here, so its wait would end three seconds into the second
    // visit. The check at four seconds falls after that moment and before the second visit's own
    // end at five, so a leftover timer would be caught.
    app.scenes().load_now("main_menu");
    app.frame(frame_seconds);
    run(4.0);
    EXPECT_FALSE(shown(main_menu)) << "the first visit's wait must not show the second visit's menu early";
    run(1.0);
    EXPECT_TRUE(shown(main_menu));
}

// Each row starts from a freshly opened main menu, walks way_there, presses action, and then
// compares the panels. A press that fails on the way ends the test there, since the later steps
// would start from the wrong screen.
TEST_F(MainMenu, TheFlowTable) {
    struct Row {
        const char* name;
        int mode2_open;
        std::vector<std::string_view> way_there;
        std::string_view action;
        std::vector<std::string_view> now_shown;
        std::vector<std::string_view> now_hidden;
    };
    // Two rows are easy to misread. Back from the level selection goes to the item screen,
    // skipping the mode selection it came through, and a locked mode 2 leaves the mode selection
    // up beneath its popup.
    const Row rows[] = {
        {"play", 0, {}, play, {item_screen}, {main_menu}},
        {"shop", 0, {}, shop, {item_screen}, {main_menu}},
        {"back from the item screen", 0, {play}, shop_back, {main_menu}, {item_screen}},
        {"item screen's next", 0, {play}, item_next, {mode_panel}, {item_screen}},
        {"back from the mode selection", 0, {play, item_next}, mode_back, {item_screen}, {mode_panel}},
        {"mode 1", 0, {play, item_next}, mode1, {level_panel, level_back}, {mode_panel}},
        {"mode 2 while open", 1, {play, item_next}, mode2, {level_panel, level_back}, {mode_panel}},
        {"mode 2 while locked", 0, {play, item_next}, mode2, {mode_panel, mode_popup}, {level_panel}},
        {"the popup's OK", 0, {play, item_next, mode2}, popup_ok, {mode_panel}, {mode_popup}},
        {"back from the level selection", 0, {play, item_next, mode1}, level_back, {item_screen}, {level_panel, level_back, mode_panel}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        set(keys::Mode2_Open, row.mode2_open);
        // Reopening the menu resets the panels between rows, but the application and its store
        // live on through the loop. Mode2_Open is therefore written for each row, or the 1 of the
        // open row would leak into the locked one after it.
        open_main_menu();
        for (const auto step : row.way_there)
            ASSERT_TRUE(press(step)) << step;
        ASSERT_TRUE(press(row.action));
        for (const auto panel : row.now_shown)
            EXPECT_TRUE(shown(panel)) << panel;
        for (const auto panel : row.now_hidden)
            EXPECT_FALSE(shown(panel)) << panel;
        EXPECT_FALSE(shown(main_menu) && shown(item_screen)) << "two screens at once";
    }
}

TEST_F(MainMenu, AModeChoiceIsSavedForTheLevelSelection) {
    // Mode 1 appears with the lock both closed and open to show that the saved mode follows the
    // button pressed and not the lock. Mode 2 while locked has a test of its own.
    const struct {
        std::string_view button;
        int mode2_open;
        int saved_mode;
    } cases[] = {{mode1, 0, 1}, {mode1, 1, 1}, {mode2, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with Mode2_Open " + std::to_string(c.mode2_open));
        set(keys::Mode2_Open, c.mode2_open);
        set(keys::HighestLevelM2, 2);
        // HighestLevelM2 is 2 in the mode 1 cases as well, so a level panel that read the wrong
        // mode's progress would open level 3 there and fail the last check.
        open_main_menu();
        press(play);
        press(item_next);
        press(c.button);
        EXPECT_EQ(get(keys::SelectMode), c.saved_mode);
        // Mode 2 with two won levels opens levels 1 to 3; mode 1 on a fresh install only level 1.
        EXPECT_EQ(usable("Canvas/GameObject/level_selection_panel/level_3"), c.saved_mode == 2);
    }
}

TEST_F(MainMenu, Mode2WhileLockedShowsThePopupAndChangesNothing) {
    open_main_menu();
    press(play);
    press(item_next);
    set(keys::SelectMode, 1);
    // SelectMode was set to 1 just before, so a press that saved mode 2 in spite of the lock would
    // show as a changed value.
    ASSERT_TRUE(press(mode2));
    EXPECT_TRUE(shown(mode_popup));
    EXPECT_TRUE(shown(mode_panel));
    EXPECT_FALSE(shown(level_panel));
    EXPECT_EQ(get(keys::SelectMode), 1);
    // stored() asks whether the key exists at all, which a check of its value would not settle:
    // looking at the lock must not write the key.
    EXPECT_FALSE(keys::Mode2_Open.stored(app.store()));
}

TEST_F(MainMenu, TheLockOverMode2FollowsMode2Open) {
    for (const int open : {0, 1}) {
        SCOPED_TRACE(open);
        set(keys::Mode2_Open, open);
        open_menu();
        // active_self() reads the lock's own switch, so the mode selection need not be open. The
        // lock is already set when the menu starts, before the player gets to that panel.
        EXPECT_EQ(named("Canvas/mode_selection_pannel/Mode2Btn/mode2_lock").active_self(), open == 0);
    }
}

// isFromNext works once. The starting menu reads it, clears it and goes straight to the level
// selection, so the next load of the scene takes the ordinary path through the loading panel.
// Three won levels in mode 1 open the fourth.
TEST_F(MainMenu, NextFromAWonMissionOpensAtTheLevelSelectionOnce) {
    set(keys::SelectMode, 1);
    set(keys::HighestLevelM1, 3);
    flags().isFromNext = true;
    open_menu();
    EXPECT_FALSE(flags().isFromNext);
    EXPECT_TRUE(shown(level_panel));
    EXPECT_FALSE(shown(loading));
    EXPECT_FALSE(shown(main_menu));
    EXPECT_TRUE(usable("Canvas/GameObject/level_selection_panel/level_4"));
    // Six seconds is longer than the five-second wait, so a delayed show started by mistake would
    // have happened by now.
    run(6);
    EXPECT_FALSE(shown(main_menu)) << "no delayed show after next";
    EXPECT_TRUE(shown(level_panel));

    app.scenes().load_now("main_menu");
    app.frame(frame_seconds);
    EXPECT_TRUE(shown(loading)) << "a later return through menu waits again";
    EXPECT_FALSE(shown(level_panel));
}

// is_music tells the first menu of a run from later ones. While it is false the menu sets Sound to
// 1 whatever was saved, and once it is true the saved value decides the volume and which of the
// two sound buttons is up.
TEST_F(MainMenu, TheFirstMenuOfARunTurnsSoundOnAndLaterOnesKeepTheChoice) {
    set(keys::Sound, 0);
    open_menu();
    EXPECT_TRUE(flags().is_music);
    EXPECT_EQ(get(keys::Sound), 1);
    EXPECT_FLOAT_EQ(music_volume(), 0.25f);
    // The loading panel is still up and the main menu hidden, so these checks read each button's
    // own switch instead of asking whether it can be seen.
    EXPECT_TRUE(named(sound_on).active_self());
    EXPECT_FALSE(named(sound_off).active_self());

    run(5);
    // The button that is up shows the current state, so pressing SoundOnBtn turns the sound off.
    ASSERT_TRUE(press(sound_on));
    EXPECT_EQ(get(keys::Sound), 0);
    EXPECT_FLOAT_EQ(music_volume(), 0.0f);

    const struct {
        int saved;
        float volume;
    } returns[] = {{0, 0.0f}, {1, 0.25f}};
    for (const auto& r : returns) {
        SCOPED_TRACE(r.saved);
        set(keys::Sound, r.saved);
        open_menu();
        EXPECT_EQ(get(keys::Sound), r.saved);
        EXPECT_FLOAT_EQ(music_volume(), r.volume);
        EXPECT_EQ(named(sound_on).active_self(), r.saved == 1);
        EXPECT_EQ(named(sound_off).active_self(), r.saved == 0);
    }
}

TEST_F(MainMenu, ANewRunTurnsSoundOnAgain) {
    set(keys::Sound, 0);
    // Setting the flag by hand makes this application look as if it had already shown a menu, so
    // the stored 0 has to survive.
    flags().is_music = true;
    open_menu();
    EXPECT_EQ(get(keys::Sound), 0) << "a return within the run";
    // A second Application stands for a new run: its flags start fresh, so the same stored 0 is
    // turned into 1.
    engine::Application next_run{config_with(links)};
    keys::Sound.set(next_run.store(), 0);
    next_run.scenes().load_now("main_menu");
    next_run.frame(frame_seconds);
    EXPECT_EQ(keys::Sound.get(next_run.store()), 1);
}

TEST_F(MainMenu, NoClickIsHeardWithSoundOff) {
    open_main_menu();
    ASSERT_TRUE(press(sound_on));
    const int before = clicks();
    // The order is a walk through the screens, because each button must be reachable from where
    // the one before it led. For example, shop_back returns to the main menu before RateBtn, and
    // level_1 comes last because only mode1 opens its panel.
    for (const auto button :
         {play, std::string_view("GunSelection/NextItemBtn"), shop_back, std::string_view("Canvas/main_menu_panel/RateBtn"),
          std::string_view("Canvas/main_menu_panel/MoreGamesBtn"), shop, item_next, mode_back, item_next, mode1,
          std::string_view("Canvas/GameObject/level_selection_panel/level_1")})
        ASSERT_TRUE(press(button)) << button;
    EXPECT_EQ(clicks(), before);
}

TEST_F(MainMenu, ClicksPlayOnceWithSoundOnAndNeverFromTheSoundButtons) {
    open_main_menu();
    int before = clicks();
    // The pair turns sound off and on again, so it is on for the presses that follow and the
    // single click of play can be counted.
    press(sound_on);
    press(sound_off);
    EXPECT_EQ(clicks(), before) << "the sound pair plays no click";
    press(play);
    EXPECT_EQ(clicks(), before + 1);
    before = clicks();
    press(item_next);
    // Mode 2 is locked on a fresh store, so this press opens the popup that the next line closes.
    press(mode2);
    press(popup_ok);
    EXPECT_EQ(clicks(), before) << "the item screen's next, the mode choice and the popup play none";
}

TEST_F(MainMenu, EachLinkButtonOpensItsOwnAddress) {
    const struct {
        std::string_view button;
        const char* link;
    } cases[] = {
        {"Canvas/main_menu_panel/RateBtn", "https://play.google.com/store/apps/details?id=com.quellbrook.zombiemission"},
        {"Canvas/main_menu_panel/MoreGamesBtn", "https://play.google.com/store/apps/developer?id=Quellbrook+Games"},
        {"Canvas/main_menu_panel/PrivacyBtn", "https://quellbrook.games/privacy-policy.html"},
        {"Canvas/main_menu_panel/PromoApp1Btn", "https://play.google.com/store/apps/details?id=com.quellbrook.deadcitysniper"},
        {"Canvas/main_menu_panel/PromoApp2Btn", "https://play.google.com/store/apps/details?id=com.quellbrook.zombieconvoy"},
    };
    open_main_menu();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Clearing the record before each press lets the comparison cover the whole list: the
        // right address, opened once, and nothing else.
        links.clear();
        ASSERT_TRUE(press(c.button));
        EXPECT_EQ(links.links(), std::vector<std::string>{c.link});
    }
}

// ExitBtn asks to quit directly. The exit panel belongs to the back key, and only once rateus is
// set.
TEST_F(MainMenu, ExitQuitsAtOnceWithoutTheExitPanel) {
    open_main_menu();
    ASSERT_TRUE(press("Canvas/main_menu_panel/ExitBtn"));
    EXPECT_TRUE(app.quit_requested());
    EXPECT_FALSE(shown(exit_panel));
}

TEST_F(MainMenu, StartUndoesAPauseLeftOverFromTheMission) {
    // At scale 0 scaled time stands still. The menu has to put the scale back to 1 when it starts,
    // and the five seconds that follow show that the loading wait still runs out.
    app.time().set_time_scale(0);
    open_menu();
    EXPECT_EQ(app.time().time_scale(), 1.0f);
    run(5);
    EXPECT_TRUE(shown(main_menu));
}

} // namespace

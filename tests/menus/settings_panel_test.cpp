// The settings panel of the real main menu: its button opens it, each control steps its value
// within range and saves it under its own key at once, and the saved values come back with
// defaults for what was never set.
#include "main_menu_fixture.hpp"

#include "menus/display_settings.hpp"

#include <string>

namespace {

// Control names in these tests are relative to this panel; value() and press_times() put the path
// in front.
constexpr std::string_view panel = "Canvas/settings_panel";

class SettingsPanelTest : public test::MainMenuTest {
protected:
    void open_settings() {
        open_main_menu();
        ASSERT_TRUE(press("Canvas/main_menu_panel/SettingsBtn"));
        ASSERT_TRUE(shown(panel));
    }
    // Returns the text the player sees. Where the text lies on a button the name has two parts, as
    // in "fullscreen_btn/fullscreen".
    std::string value(std::string_view name) { return text(std::string(panel) + "/" + std::string(name)); }
    void press_times(std::string_view name, int times) {
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(press(std::string(panel) + "/" + std::string(name))) << name;
    }
    // Reads the store afresh on each call, so it reports what a press has saved and not what the
    // panel displays.
    menus::DisplaySettings saved() { return menus::read_display_settings(app.store()); }
};

TEST_F(SettingsPanelTest, OpensFromTheMenuWithTheDefaultsAndCloses) {
    open_main_menu();
    EXPECT_FALSE(shown(panel));
    ASSERT_TRUE(press("Canvas/main_menu_panel/SettingsBtn"));
    EXPECT_TRUE(shown(panel));
    EXPECT_EQ(value("mouse_sensitivity"), "100%");
    EXPECT_EQ(value("invert_look_btn/invert_look"), "Off");
    EXPECT_EQ(value("field_of_view"), "60\u00B0");
    EXPECT_EQ(value("fullscreen_btn/fullscreen"), "Off");
    EXPECT_EQ(value("window_size"), "1280 \u00D7 720");
    EXPECT_EQ(value("master_volume"), "100%");
    EXPECT_EQ(value("shadows_btn/shadows"), "Low");
    ASSERT_TRUE(press(std::string(panel) + "/SettingsCloseBtn"));
    EXPECT_FALSE(shown(panel));
    EXPECT_TRUE(shown("Canvas/main_menu_panel"));
}

// There is no confirming step: the store is read while the panel is still open. From the defaults,
// three steps up take the sensitivity from 100 to 130, four steps down take the volume from 100 to
// 60, and one step up takes the window from 1280 x 720 to 1366 x 768, saving width and height
// under separate keys.
TEST_F(SettingsPanelTest, EachControlSavesItsKeyAtOnce) {
    open_settings();
    press_times("mouse_sensitivity_up", 3);
    press_times("invert_look_btn", 1);
    press_times("field_of_view_down", 2);
    press_times("fullscreen_btn", 1);
    press_times("window_size_up", 1);
    press_times("master_volume_down", 4);
    EXPECT_EQ(get(menus::settings_keys::mouse_sensitivity), 130);
    EXPECT_EQ(get(menus::settings_keys::invert_look), 1);
    EXPECT_EQ(get(menus::settings_keys::field_of_view), 50);
    EXPECT_EQ(get(menus::settings_keys::fullscreen), 1);
    EXPECT_EQ(get(menus::settings_keys::window_width), 1366);
    EXPECT_EQ(get(menus::settings_keys::window_height), 768);
    EXPECT_EQ(get(menus::settings_keys::master_volume), 60);
    EXPECT_EQ(value("mouse_sensitivity"), "130%");
    EXPECT_EQ(value("invert_look_btn/invert_look"), "On");
    EXPECT_EQ(value("field_of_view"), "50\u00B0");
    EXPECT_EQ(value("window_size"), "1366 \u00D7 768");
    EXPECT_EQ(value("master_volume"), "60%");
    // A second press has to store 0, so the toggle goes back and does not just set the key.
    press_times("invert_look_btn", 1);
    EXPECT_EQ(get(menus::settings_keys::invert_look), 0);
}

struct RangeCase {
    const char* control;
    int presses;
    // A pointer to the key object, so that one test body can read whichever setting the control
    // changes. For the window size only the width is compared.
    const store_keys::IntKey* key;
    int held_at;
};

class SettingsRange : public SettingsPanelTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SettingsRange, StepsStopAtTheEndsOfTheirRange) {
    open_settings();
    press_times(GetParam().control, GetParam().presses);
    EXPECT_EQ(get(*GetParam().key), GetParam().held_at);
}

// Each count of presses goes past the end of the range, so the surplus shows that the value holds.
// Sensitivity falls from 100 to 10 in nine steps and the other three change nothing; it rises to
// 300 in twenty of the twenty-five. The window passes 1024 on its way to 800 and stays there.
INSTANTIATE_TEST_SUITE_P(Controls, SettingsRange,
                         ::testing::Values(RangeCase{"mouse_sensitivity_down", 12, &menus::settings_keys::mouse_sensitivity, 10},
                                           RangeCase{"mouse_sensitivity_up", 25, &menus::settings_keys::mouse_sensitivity, 300},
                                           RangeCase{"field_of_view_down", 4, &menus::settings_keys::field_of_view, 50},
                                           RangeCase{"field_of_view_up", 12, &menus::settings_keys::field_of_view, 110},
                                           RangeCase{"master_volume_up", 2, &menus::settings_keys::master_volume, 100},
                                           RangeCase{"master_volume_down", 11, &menus::settings_keys::master_volume, 0},
                                           RangeCase{"window_size_down", 4, &menus::settings_keys::window_width, 800},
                                           RangeCase{"window_size_up", 6, &menus::settings_keys::window_width, 1920}));

// Neighbours go by area, not width. 1100 x 700 is 770,000 pixels, between 800 x 600 with 480,000
// and 1024 x 768 with 786,432, so a step up leads to a window that is narrower but larger in all.
TEST_F(SettingsPanelTest, AWindowSizeOffTheListStepsToItsNeighbours) {
    set(menus::settings_keys::window_width, 1100);
    set(menus::settings_keys::window_height, 700);
    open_settings();
    EXPECT_EQ(value("window_size"), "1100 \u00D7 700");
    press_times("window_size_up", 1);
    EXPECT_EQ(saved().window, (menus::WindowSize{1024, 768}));
    set(menus::settings_keys::window_width, 1100);
    set(menus::settings_keys::window_height, 700);
    // The keys were put back to 1100 x 700 so that the step down is tried from the same size as
    // the step up.
    press_times("window_size_down", 1);
    EXPECT_EQ(saved().window, (menus::WindowSize{800, 600}));
}

// On a 1280 x 720 display 1024 x 768 and everything above 1280 x 720 has no room; under a
// window manager's title bar the room is a little less than the display.
struct RoomCase {
    // This also becomes the test's name in the suite, so it has to be unique and free of spaces.
    const char* name;
    menus::WindowSize room;
    menus::WindowSize saved;
    const char* control; // pressed once, or nothing
    // The size expected in the panel's text and, where a control was pressed, in the store too.
    menus::WindowSize shown;
};

class SettingsWindowRoom : public SettingsPanelTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(SettingsWindowRoom, OffersNoWindowLargerThanTheDisplay) {
    // The room is set before the panel opens, so that the first text it shows is already cut to
    // fit.
    menus::set_window_room(app, GetParam().room);
    set(menus::settings_keys::window_width, GetParam().saved.width);
    set(menus::settings_keys::window_height, GetParam().saved.height);
    open_settings();
    // An empty control string means that nothing is pressed. Such a case checks the text only and
    // says nothing about what the store holds.
    if (*GetParam().control) press_times(GetParam().control, 1);
    // From here on this local hides the fixture's shown() in the test body.
    const menus::WindowSize shown = GetParam().shown;
    EXPECT_EQ(value("window_size"), std::to_string(shown.width) + " \u00D7 " + std::to_string(shown.height));
    if (*GetParam().control) {
        EXPECT_EQ(saved().window, shown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SettingsWindowRoom,
    ::testing::Values(RoomCase{"a_larger_saved_size_shows_cut_to_the_display", {1280, 720}, {1366, 768}, "", {1280, 720}},
                      RoomCase{"up_stops_at_the_display", {1280, 720}, {1280, 720}, "window_size_up", {1280, 720}},
                      RoomCase{"up_skips_a_size_too_tall", {1280, 720}, {800, 600}, "window_size_up", {1280, 720}},
                      RoomCase{"down_from_a_cut_size", {1280, 720}, {1920, 1080}, "window_size_down", {800, 600}},
                      RoomCase{"a_size_that_fits_is_left_alone", {1280, 720}, {1100, 700}, "", {1100, 700}},
                      RoomCase{"framed_the_room_is_the_largest", {1278, 659}, {800, 600}, "window_size_up", {1278, 659}},
                      RoomCase{"framed_up_does_not_shrink", {1278, 659}, {1280, 720}, "window_size_up", {1278, 659}},
                      RoomCase{"framed_down", {1278, 659}, {1280, 720}, "window_size_down", {800, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each side is cut by itself and the proportions are not kept: 1024 x 768 in a 1280 x 720 room
// becomes 1024 x 720. Stepping behaves differently and skips that size.
TEST(WindowFit, CutsEachSideToTheRoom) {
    EXPECT_EQ(menus::fit_window({1366, 768}, {1280, 720}), (menus::WindowSize{1280, 720}));
    EXPECT_EQ(menus::fit_window({1024, 768}, {1280, 720}), (menus::WindowSize{1024, 720}));
    EXPECT_EQ(menus::fit_window({800, 600}, {1280, 720}), (menus::WindowSize{800, 600}));
}

TEST_F(SettingsPanelTest, TheMinimapTogglesBetweenPlayerUpAndNorthUpUnderTheMapSystemsKey) {
    open_settings();
    EXPECT_EQ(value("minimap_btn/minimap"), "Player up");
    press_times("minimap_btn", 1);
    // The key belongs to the map system and is read directly. The fallback of -1 tells a key that
    // was never written from a stored 0, which matters for the second press.
    EXPECT_EQ(app.store().get_int(kit::map_north_up_setting, -1), 1);
    EXPECT_TRUE(saved().minimap_north_up);
    EXPECT_EQ(value("minimap_btn/minimap"), "North up");
    press_times("minimap_btn", 1);
    EXPECT_EQ(app.store().get_int(kit::map_north_up_setting, -1), 0);
    EXPECT_EQ(value("minimap_btn/minimap"), "Player up");
}

TEST_F(SettingsPanelTest, TheShadowsButtonGoesRoundOffLowAndHighSavingEachAtOnce) {
    open_settings();
    const struct {
        int key;
        const char* shown;
    } steps[] = {{2, "High"}, {0, "Off"}, {1, "Low"}, {2, "High"}};
    for (const auto& step : steps) {
        press_times("shadows_btn", 1);
        EXPECT_EQ(get(menus::settings_keys::shadows), step.key);
        EXPECT_EQ(value("shadows_btn/shadows"), step.shown);
        EXPECT_EQ(static_cast<int>(saved().shadows), step.key);
    }
}

// The sound is on at first because the first menu of a run turns it on. Sound is then changed in
// the store with the panel still open, so the next press shows that the key is looked up at the
// time of the click.
TEST_F(SettingsPanelTest, ClicksOnlyWhileSoundIsOn) {
    open_settings();
    const int before = clicks();
    press_times("master_volume_down", 1);
    EXPECT_EQ(clicks(), before + 1);
    set(store_keys::Sound, 0);
    press_times("master_volume_down", 1);
    EXPECT_EQ(clicks(), before + 1);
}

TEST(DisplaySettings, MissingValuesReadAsDefaultsAndStrayOnesAreBroughtIntoRange) {
    engine::Application app(test::test_config());
    EXPECT_EQ(menus::read_display_settings(app.store()), menus::DisplaySettings{});
    menus::settings_keys::mouse_sensitivity.set(app.store(), 5000);
    menus::settings_keys::field_of_view.set(app.store(), 10);
    menus::settings_keys::master_volume.set(app.store(), -3);
    menus::settings_keys::window_width.set(app.store(), 0);
    menus::settings_keys::invert_look.set(app.store(), 7);
    menus::settings_keys::safe_left.set(app.store(), -20);
    menus::settings_keys::safe_right.set(app.store(), 900);
    menus::settings_keys::shadows.set(app.store(), 9);
    const menus::DisplaySettings s = menus::read_display_settings(app.store());
    EXPECT_EQ(s.mouse_sensitivity_percent, 300);
    EXPECT_FLOAT_EQ(s.mouse_sensitivity(), 3.0f);
    EXPECT_EQ(s.field_of_view, 50);
    EXPECT_EQ(s.master_volume_percent, 0);
    EXPECT_FLOAT_EQ(s.master_volume(), 0.0f);
    EXPECT_EQ(s.window.width, 320);
    EXPECT_TRUE(s.invert_look);
    EXPECT_EQ(s.safe_left, 0);
    EXPECT_EQ(s.safe_right, menus::DisplaySettings::max_safe_inset) << "a safe area that would leave no screen";
    EXPECT_EQ(s.shadows, menus::ShadowSetting::high);
}

TEST(DisplaySettings, SavedValuesComeBack) {
    engine::Application app(test::test_config());
    menus::DisplaySettings s;
    s.mouse_sensitivity_percent = 70;
    s.invert_look = true;
    s.field_of_view = 85;
    s.fullscreen = true;
    s.window = {1600, 900};
    s.master_volume_percent = 40;
    s.safe_left = 90;
    s.safe_top = 24;
    s.safe_right = 30;
    s.shadows = menus::ShadowSetting::off;
    menus::save_display_settings(app.store(), s);
    EXPECT_EQ(menus::read_display_settings(app.store()), s);
    EXPECT_EQ(app.store().get_int("settings_fov", 0), 85);
    EXPECT_EQ(app.store().get_int("settings_window_height", 0), 900);
    EXPECT_EQ(app.store().get_int("settings_safe_left", 0), 90);
    EXPECT_EQ(app.store().get_int("settings_shadows", 1), 0);
}

} // namespace

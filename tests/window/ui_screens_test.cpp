// Draws the game's screens with the UI renderer in a real window and saves them as PNGs for a
// person to look at, at 16:9, 18:9 and 4:3. Runs only when ZM_UI_SHOTS names a folder and a
// display exists (xvfb-run), since no other test opens a window.
#include "support/probe.hpp"

#include "app/register_all_components.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "game/level_handeling.hpp"
#include "game/store_keys.hpp"
#include "platform/ads/simulated_ad_networks.hpp"
#include "platform/png_codec.hpp"
#include "platform/toast.hpp"
#include "window/frame_readback.hpp"
#include "window/gl.hpp"
#include "window/sdl_window.hpp"
#include "window/ui/ui_renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path dejavu_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Whole pixels: the same numbers size the window, the GL viewport and the frame read back, and
// name the file a shot is saved to.
struct Size {
    int width, height;
};

// Plays the game in one window of a fixed size. Every step goes through `frames` or `draw`, so
// what is on screen follows the application's state, and button positions are asked of the
// renderer, not written down here. The steps are void functions because a failed ASSERT returns
// from the step alone: the caller carries on with its next line, so one missing button fails the
// test but later shots are still tried.
class Screens {
public:
    Screens(const fs::path& folder, Size size)
        : folder_(folder), size_(size), window_("zombie-mission UI", {size.width, size.height, false, false}), ui_(dejavu_sans) {
        register_all_components();
    }

    // A fresh run at `scene`, with `saved` values written first.
    void open(const std::string& scene, const std::function<void(engine::Application&)>& saved = {}) {
        // Destroys the previous run before the next is built; assigning alone would construct the
        // new application while the old one still lived.
        app_.reset();
        app_ = std::make_unique<engine::Application>(test::test_config());
        // Written before the scene loads, so that whatever reads the store while loading already
        // finds these values.
        if (saved) saved(*app_);
        app_->scenes().load_now(scene);
        frames(1);
    }
    // Draws after each step of 0.05 seconds, so animations and ads advance on screen as they would
    // in play.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            app_->frame(0.05);
            draw();
        }
    }
    // A part of a frame is dropped: 1.5 seconds run 30 frames, and anything shorter than 0.05
    // seconds runs none.
    void wait(double seconds) { frames(static_cast<int>(seconds / 0.05)); }
    // Clicks a button where it is drawn, as the player would, and runs the frame it acts in;
    // an interstitial that came up on the way is closed first with its close control.
    void click(const std::string& name) {
        close_ad();
        // Drawn again so that the rectangle asked for next belongs to the screen as it is now,
        // after an ad may have gone.
        draw();
        const auto rect = ui_.button_rect(*app_, name);
        ASSERT_TRUE(rect) << name << " is not on screen";
        const float x = rect->x + rect->width / 2;
        const float y = rect->y + rect->height / 2;
        ui_.pointer_moved(*app_, x, y);
        ASSERT_TRUE(ui_.pointer_pressed(*app_, x, y));
        ui_.pointer_released(*app_, x, y);
        frames(2);
    }
    // `x`, `y` canvas units in from the top-right corner.
    void click_at_top_right(float x, float y) {
        // One canvas unit in pixels, from the tighter side of a 960 by 540 canvas. At 800x600 that
        // is min(0.833, 1.111) = 0.833, so 56 units in and down land at about x 753, y 47.
        const float u = std::min(size_.width / 960.0f, size_.height / 540.0f);
        const float px = static_cast<float>(size_.width) - x * u;
        const float py = y * u;
        ui_.pointer_moved(*app_, px, py);
        // EXPECT, not ASSERT, so that the release below still follows a press that hit nothing.
        EXPECT_TRUE(ui_.pointer_pressed(*app_, px, py));
        ui_.pointer_released(*app_, px, py);
        frames(1);
    }
    void close_ad() {
        const auto& simulators = platform::ads::simulated_ad_networks(*app_);
        // Waits at most 200 frames, 10 seconds of game time, for the close control. The overlay is
        // asked for anew each time, since a frame may end it.
        for (int i = 0; i < 200 && simulators.overlay() && !simulators.overlay()->closable(); ++i)
            frames(1);
        if (simulators.overlay()) click_at_top_right(56, 56);
    }
    // For panels that may or may not come up: it answers without failing the test, where `click`
    // would fail.
    bool visible(const std::string& name) {
        draw();
        return ui_.button_rect(*app_, name).has_value();
    }
    // Moves the pointer without pressing and draws without running a frame, so game time stands
    // still.
    void hover(const std::string& name) {
        const auto rect = ui_.button_rect(*app_, name);
        ASSERT_TRUE(rect) << name << " is not on screen";
        ui_.pointer_moved(*app_, rect->x + rect->width / 2, rect->y + rect->height / 2);
        draw();
    }
    // Draws first, so the pixels read back are those of the current state. The size in the name,
    // as in 05_item_screen_800x600.png, keeps the passes apart in one folder.
    void shot(const std::string& name) {
        draw();
        const engine::Texture frame = window::read_frame(size_.width, size_.height);
        const auto png = platform::encode_png(frame);
        ASSERT_TRUE(png);
        const fs::path file = folder_ / (name + "_" + std::to_string(size_.width) + "x" + std::to_string(size_.height) + ".png");
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
    engine::Application& app() { return *app_; }

private:
    void draw() {
        // Stands for the 3D view behind the HUD: a sky over a ground.
        glViewport(0, 0, size_.width, size_.height);
        glClearColor(0.45f, 0.55f, 0.62f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ui_.draw(*app_, size_.width, size_.height);
    }

    fs::path folder_;
    Size size_;
    // Declared before the renderer and the application: members are built in this order and
    // destroyed in reverse, so the window outlives both.
    window::SdlWindow window_;
    window::UiRenderer ui_;
    std::unique_ptr<engine::Application> app_;
};

// One continuous run: each click needs the screen the one before it opened, so steps cannot be
// reordered or dropped singly.
void menu_screens(Screens& s) {
    s.open("main_menu");
    s.wait(0.5);
    s.shot("01_loading");
    s.wait(5);
    // The consent is answered first, then the privacy panel; the calendar waits for both.
    s.shot("02_consent");
    s.click("GDPRAcceptBtn");
    s.shot("02_privacy");
    s.click("PrivacyAcceptBtn");
    s.shot("02_daily_bonus");
    s.click("day1");
    s.shot("02_main_menu");
    s.hover("PlayBtn");
    s.shot("03_main_menu_hover");
    if (s.app().world().find("SettingsBtn")) {
        s.click("SettingsBtn");
        s.shot("04_settings");
        s.click("SettingsCloseBtn");
    }
    s.click("PlayBtn");
    s.shot("05_item_screen");
    s.click("GunShopBtn");
    s.shot("06_gun_shop");
    s.click("GunShopBackBtn");
    s.click("ContinueBtn");
    s.shot("07_mode_selection");
    s.click("Mode2Btn");
    s.shot("08_mode_locked");
    s.click("PopUpOkBtn");
    s.click("Mode1Btn");
    s.wait(0.45);
    s.shot("09_level_selection");
    s.click("level_1");
    s.shot("10_level_loading");
}

void progress_screens(Screens& s) {
    s.open("main_menu", [](engine::Application& app) {
        store_keys::HighestLevelM1.set(app.store(), 3);
        store_keys::Mode2_Open.set(app.store(), 1);
        store_keys::TotalCash.set(app.store(), 2400);
    });
    s.wait(5.5);
    // The saved values above do not include the consent answers, so each panel is answered only if
    // it shows, in the order they come up.
    for (const char* popup : {"GDPRAcceptBtn", "PrivacyAcceptBtn", "day1"})
        if (s.visible(popup)) s.click(popup);
    s.click("PlayBtn");
    s.click("ContinueBtn");
    s.click("Mode1Btn");
    s.wait(0.45);
    s.shot("11_level_selection_progress");
    platform::show_toast(s.app(), "Video not available right now, please try again later");
    s.frames(2);
    s.shot("12_toast");
}

void mission_screens(Screens& s) {
    s.open("game_play", [](engine::Application& app) {
        store_keys::SelectMode.set(app.store(), 1);
        store_keys::SelectLevel.set(app.store(), 1);
    });
    s.wait(1.5);
    s.shot("13_mission_objective_typing");
    // Lets the objective text finish, about 9.5 seconds after the scene opened.
    s.wait(8);
    s.shot("14_mission_objective");
    s.click("ok_btn");
    s.wait(1);
    s.shot("15_mission_hud");
    s.click("pause_btn");
    s.shot("16_pause");
    s.click("resume");
    s.click("hide_controls_btn");
    s.shot("17_hud_controls_hidden");
    // Put into the running scene by hand, so its bar can be drawn without playing up to it; the
    // controls are still hidden here.
    engine::Object& bomb = s.app().scenes().instantiate("objective_bomb_zone");
    bomb.transform().find("bomb_ui/img_fill")->object().get<engine::Image>()->set_fill_amount(0.6f);
    s.frames(1);
    s.shot("17_bomb_bar");
}

// A simulated interstitial over the level end: its countdown, then its close control, which
// a click on the top-right corner presses.
void ad_screens(Screens& s) {
    s.open("level_end");
    auto& simulators = platform::ads::simulated_ad_networks(s.app());
    // Keeps the ad up until its close control is pressed, so both shots find it there.
    simulators.set_auto_close(false);
    const auto interstitial = simulators.networks().admob->create_interstitial("ca-app-pub-test");
    interstitial->load({});
    s.wait(1.5);
    // The skip returns from this function only; the caller goes on with the next window size.
    if (!interstitial->is_loaded()) GTEST_SKIP() << "the simulated network had no fill this run";
    interstitial->show();
    s.frames(2);
    s.shot("20_ad_countdown");
    s.wait(3.5);
    s.shot("21_ad_closable");
    // Pressed directly, as `click` would first close the ad itself.
    s.click_at_top_right(56, 56);
    EXPECT_FALSE(simulators.overlay().has_value()) << "the close control closes the ad";
}

void result_screens(Screens& s) {
    for (const bool won : {true, false}) {
        // The outcome is set before the scene loads, once as a win and once as a loss with the
        // same counts.
        s.open("level_end", [won](engine::Application& app) {
            auto& state = n_level_handeling::level_handeling::state(app);
            state.is_complete = won;
            state.i_soldier_counter = 12;
            state.i_tot_headShot = 4;
            store_keys::SelectMode.set(app.store(), 1);
            store_keys::SelectLevel.set(app.store(), 2);
        });
        s.frames(2);
        s.shot(won ? "18_level_complete" : "19_level_failed");
    }
}

TEST(UiScreens, DrawsEveryScreenForAPersonToLookAt) {
    const char* folder = std::getenv("ZM_UI_SHOTS");
    if (!folder || !*folder)
        GTEST_SKIP() << "set ZM_UI_SHOTS to a folder and run under xvfb-run to draw the screens "
                        "(with ASAN_OPTIONS=detect_leaks=0 in a sanitizer build: Mesa keeps its allocations)";
    if (!window::display_available()) GTEST_SKIP() << "no display";
    fs::create_directories(folder);
    for (const Size size : {Size{1280, 720}, Size{800, 600}, Size{1440, 720}}) {
        // Lives for one pass of the loop, so each size gets its own window and the last one is
        // gone before the next opens.
        Screens screens(folder, size);
        menu_screens(screens);
        progress_screens(screens);
        mission_screens(screens);
        result_screens(screens);
        ad_screens(screens);
    }
}

} // namespace

// A run of the real "main_menu" scene: saved values first, then frames of game time, button
// presses and the back key, and looks at what the player would see and hear.
#pragma once

#include "support/probe.hpp"

#include "app/register_all_components.hpp"
#include "engine/audio.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text.hpp"
#include "game/store_keys.hpp"
#include "platform/url_opener.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

namespace test {

class MainMenuTest : public ::testing::Test {
protected:
    static constexpr double frame_seconds = 0.05;

    MainMenuTest() { register_all_components(); }

    static engine::ApplicationConfig config_with(platform::RecordingUrlOpener& links) {
        engine::ApplicationConfig config = test_config();
        config.url_opener = &links;
        return config;
    }

    // Loads the menu and runs the frame in which its start steps run.
    void open_menu() {
        app.scenes().load_now("main_menu");
        app.frame(frame_seconds);
    }

    // Past the loading panel, at the main menu.
    void open_main_menu() {
        open_menu();
        run(5.0);
    }

    void run(double seconds) {
        const long frames = std::lround(seconds / frame_seconds);
        for (long i = 0; i < frames; ++i)
            app.frame(frame_seconds);
    }

    // Any object of the scene, shown or not, by path ("Canvas/main_menu_panel/PlayBtn").
    engine::Object& named(std::string_view path) {
        const auto slash = path.find('/');
        engine::Object* root = app.world().find_including_inactive(path.substr(0, slash));
        if (root && slash != std::string_view::npos) {
            engine::Transform* found = root->transform().find(path.substr(slash + 1));
            root = found ? &found->object() : nullptr;
        }
        if (!root) throw std::runtime_error("the scene has no object \"" + std::string(path) + "\"");
        return *root;
    }

    // On screen: active, and every canvas above enabled.
    bool shown(std::string_view path) { return engine::ui_visible(named(path)); }
    bool usable(std::string_view path) { return named(path).get<engine::Button>()->interactable; }
    std::string text(std::string_view path) { return named(path).get<engine::Text>()->text; }

    // A player's press, delivered by the next frame as the window would; false when the
    // button was not there to press.
    bool press(std::string_view path) {
        const bool pressed = named(path).get<engine::Button>()->press();
        app.frame(frame_seconds);
        return pressed;
    }

    void back_key() {
        app.input().press_back();
        app.frame(frame_seconds);
    }

    int get(const store_keys::IntKey& key) { return key.get(app.store()); }
    void set(const store_keys::IntKey& key, int value) { key.set(app.store(), value); }

    float music_volume() { return named("bg_music").get<engine::AudioSource>()->volume; }
    int clicks() {
        const auto& played = app.audio().history();
        return static_cast<int>(std::count_if(played.begin(), played.end(), [](const auto& p) { return p.clip == "button_click"; }));
    }

    platform::RecordingUrlOpener links;
    engine::Application app{config_with(links)};
};

} // namespace test

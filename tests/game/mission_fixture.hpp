// A run of the real mission scene "game_play": the saved mode and level set first, then
// frames of game time, button presses and looks at what the player would see.
#pragma once

#include "support/probe.hpp"

#include "app/register_all_components.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/level_handeling.hpp"
#include "game/store_keys.hpp"
#include "menus/register_menus_components.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

namespace test {

class MissionTest : public ::testing::Test {
protected:
    static constexpr double frame_seconds = 0.05;

    MissionTest() {
        register_all_components();
        register_menus_components();
    }

    // Writes the hand-over keys and loads the mission scene; its starts run in the next frame.
    void load(int mode, int level, int sound = 1) {
        store_keys::SelectMode.set(app.store(), mode);
        store_keys::SelectLevel.set(app.store(), level);
        store_keys::Sound.set(app.store(), sound);
        app.scenes().load_now("game_play");
    }

    // Loads and runs the first frame, in which the director starts and types the first letter.
    void start(int mode, int level, int sound = 1) {
        load(mode, level, sound);
        app.frame(frame_seconds);
    }

    void run(double seconds) {
        const long frames = std::lround(seconds / frame_seconds);
        for (long i = 0; i < frames; ++i)
            app.frame(frame_seconds);
    }

    // Runs until the OK button shows (the whole objective typed, then its wait), and a bit.
    void run_until_ok(double limit = 30) {
        for (double t = 0; t < limit && !shown("ok_btn"); t += frame_seconds)
            app.frame(frame_seconds);
        ASSERT_TRUE(shown("ok_btn")) << "the OK button never showed";
    }

    // Any object of the scene, shown or not, by name or path ("Levels/mode1/m1_level_7/wave_2").
    engine::Object& named(std::string_view name_or_path) {
        const auto slash = name_or_path.find('/');
        engine::Object* root = app.world().find_including_inactive(name_or_path.substr(0, slash));
        if (root && slash != std::string_view::npos) {
            engine::Transform* found = root->transform().find(name_or_path.substr(slash + 1));
            root = found ? &found->object() : nullptr;
        }
        if (!root) throw std::runtime_error("the scene has no object \"" + std::string(name_or_path) + "\"");
        return *root;
    }

    bool shown(std::string_view name) { return named(name).active_in_hierarchy(); }
    std::string text(std::string_view name) { return named(name).get<engine::Text>()->text; }
    std::string counter() { return text("t_soldierText"); }
    std::string objective() { return text("instruction_text"); }

    // A player's press: does nothing unless the button is on screen.
    bool press(std::string_view name) { return named(name).get<engine::Button>()->press(); }

    n_level_handeling::mission_state& state() { return n_level_handeling::level_handeling::state(app); }

    bool logged(std::string_view part) {
        for (const auto& [type, line] : app.log().recent())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    int count_logged(std::string_view line_text) {
        int n = 0;
        for (const auto& [type, line] : app.log().recent())
            n += line == line_text;
        return n;
    }
    std::string failures() {
        std::string all;
        for (const auto& [type, line] : app.log().recent())
            if (type == engine::LogType::exception || type == engine::LogType::error) all += line + "\n";
        return all;
    }

    engine::Application app{test::test_config()};
};

} // namespace test

// A click of the mouse button or a tap on the on-screen fire button pulls the trigger once even
// when it goes down and up again between two simulation steps, and held, either keeps it pulled.
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "kit/player/player_command.hpp"
#include "support/probe.hpp"
#include "window/input_mapping.hpp"
#include "window/ui/pointer_router.hpp"
#include "window/ui/ui_tree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Source { mouse_button, fire_button };

struct Presses {
    const char* name;
    Source source;
    // Before each step: 'd' the button goes down, 'u' it comes up, in that order.
    std::vector<std::string> before_step;
    std::vector<bool> fires; // the trigger in each step
};

class QuickClick : public ::testing::TestWithParam<Presses> {
protected:
    void SetUp() override {
        engine::Object& hud = app.world().create("HUD");
        hud.add<engine::Canvas>();
        // On a 960 x 540 screen a unit is a pixel: the button's middle is at (680, 270).
        engine::Object& fire = app.world().create("fire_btn", &hud);
        auto& rect = fire.add<engine::RectTransform>();
        rect.offset = {200, 0};
        rect.size = {200, 200};
        fire.add<engine::Image>().sprite = "fire_btn";
        fire.add<engine::Button>();
        router.set_ui(window::collect_ui(app.world(), 960, 540, 0));
    }

    void button(bool down) {
        const engine::Vec2 fire_button{680, 270};
        if (GetParam().source == Source::mouse_button)
            mapping.key(window::DeviceKey::mouse_left, down);
        else if (down)
            ASSERT_TRUE(router.pressed(app, fire_button));
        else
            router.released(app, fire_button);
    }

    // What the player's trigger does in one step, after the presses that came before it.
    bool step(const std::string& presses) {
        for (const char event : presses)
            button(event == 'd');
        mapping.apply(app.input(), 1.0 / 60.0, true);
        const bool fires = kit::command_from_input(app.input()).fire;
        app.frame(1.0 / 60.0);
        return fires;
    }

    engine::Application app{test::test_config()};
    window::InputMapping mapping;
    window::PointerRouter router;
};

TEST_P(QuickClick, PullsTheTriggerInTheStepsItShould) {
    std::vector<bool> fires;
    for (const std::string& presses : GetParam().before_step)
        fires.push_back(step(presses));
    EXPECT_EQ(fires, GetParam().fires);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, QuickClick,
    ::testing::Values(Presses{"mouse_tap_within_one_step", Source::mouse_button, {"du", "", ""}, {true, false, false}},
                      Presses{"mouse_click_over_two_steps", Source::mouse_button, {"d", "u", ""}, {true, false, false}},
                      Presses{"mouse_held", Source::mouse_button, {"d", "", "", "u", ""}, {true, true, true, false, false}},
                      Presses{"mouse_taps_in_a_row", Source::mouse_button, {"du", "du", ""}, {true, true, false}},
                      Presses{"fire_button_tap_within_one_step", Source::fire_button, {"du", "", ""}, {true, false, false}},
                      Presses{"fire_button_held", Source::fire_button, {"d", "", "", "u", ""}, {true, true, true, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

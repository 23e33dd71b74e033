// Which button a press by name reaches when several objects share the name: the first one a
// player could press, in scene order, never a hidden, stiff or switched-off one before it.
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "support/probe.hpp"

#include <gtest/gtest.h>

namespace {

class FindPressable : public ::testing::Test {
protected:
    engine::Object& button_on(engine::Object& canvas, const char* name) {
        engine::Object& object = app.world().create(name, &canvas);
        object.add<engine::Button>();
        return object;
    }
    engine::Object& canvas(const char* name) {
        engine::Object& object = app.world().create(name);
        object.add<engine::Canvas>();
        return object;
    }

    engine::Application app{test::test_config()};
};

TEST_F(FindPressable, PassesOverEveryButtonAPressCannotReach) {
    engine::Object& hidden = canvas("hidden");
    hidden.get<engine::Canvas>()->set_enabled(false);
    button_on(hidden, "ok_btn");
    engine::Object& shown = canvas("shown");
    button_on(shown, "ok_btn").get<engine::Button>()->interactable = false;
    button_on(shown, "ok_btn").get<engine::Button>()->set_enabled(false);
    button_on(shown, "ok_btn").set_active(false);
    engine::Object& label = app.world().create("ok_btn", &shown);
    EXPECT_EQ(engine::find_pressable(app.world(), "ok_btn"), nullptr);
    EXPECT_FALSE(engine::pressable(label));

    engine::Object& reachable = button_on(shown, "ok_btn");
    EXPECT_EQ(engine::find_pressable(app.world(), "ok_btn"), &reachable);
    EXPECT_TRUE(engine::pressable(reachable));
    EXPECT_EQ(engine::find_pressable(app.world(), "no_btn"), nullptr);
}

TEST_F(FindPressable, TakesTheFirstInSceneOrderAndLooksBelowANamesake) {
    engine::Object& ui = canvas("ui");
    engine::Object& outer = button_on(ui, "play");
    outer.get<engine::Button>()->interactable = false;
    engine::Object& inner = button_on(outer, "play");
    button_on(ui, "play");
    EXPECT_EQ(engine::find_pressable(app.world(), "play"), &inner);
}

} // namespace

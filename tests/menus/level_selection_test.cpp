// The level-selection panel from its scene template: which buttons can be used and which
// animate for the saved progress, and the start of the picked mission.
#include "support/probe.hpp"

#include "app/register_all_components.hpp"
#include "engine/audio.hpp"
#include "engine/ui/animator.hpp"
#include "engine/ui/button.hpp"
#include "game/store_keys.hpp"
#include "menus/level_selection.hpp"
#include "menus/register_menus_components.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

namespace keys = store_keys;

// Notes the saved level at the moment the loading panel is switched on.
class LoadingWitness : public engine::Component {
public:
    static constexpr std::string_view type_name = "LoadingWitness";
    // Runs while the panel is being switched on, so it catches the stored level at that very
    // moment and not the value at the end of the press.
    void on_enable() override { seen_level = keys::SelectLevel.get(app().store()); }
    // Stays at -1 when the panel is never switched on, which no picked level can be mistaken for.
    int seen_level = -1;
};

class LevelSelection : public ::testing::Test {
protected:
    static constexpr int level_count = 20;

    // Both registrations come before open places the template.
    LevelSelection() {
        register_all_components();
        register_menus_components();
    }

    // Places the panel as the main menu does; its start step runs in the first frame.
    void open(std::initializer_list<std::pair<const keys::IntKey*, int>> saved) {
        // The values must be in the store before the frame below, because the start step reads the
        // progress there and sets the buttons from it.
        for (const auto& [key, value] : saved)
            key->set(app.store(), value);
        // A test may call open more than once, after unloading the earlier objects. The helpers
        // below go through root and so follow the newest panel.
        root = &app.scenes().instantiate("level_selection_panel");
        panel().set_active(true);
        app.frame(0.02);
    }

    engine::Object& panel() { return root->transform().find("level_selection_panel")->object(); }
    // The result of find is used without a check, so n has to be a level that the template
    // contains, 1 to level_count.
    engine::Object& level(int n) { return panel().transform().find("level_" + std::to_string(n))->object(); }
    engine::Object& loading() { return root->transform().find("level_loading")->object(); }
    level_selection& selection() { return *root->get<level_selection>(); }

    // Returns level numbers and not list positions, so a failed comparison names the buttons as
    // the player sees them.
    std::set<int> usable() {
        std::set<int> levels;
        for (int n = 1; n <= level_count; ++n)
            if (level(n).get<engine::Button>()->interactable) levels.insert(n);
        return levels;
    }
    std::set<int> animating() {
        std::set<int> levels;
        for (int n = 1; n <= level_count; ++n)
            if (level(n).get<engine::Animator>()->enabled()) levels.insert(n);
        return levels;
    }
    // Sets every animator, on for the given levels and off for the rest, so nothing from the start
    // step remains.
    void set_animating(const std::set<int>& levels) {
        for (int n = 1; n <= level_count; ++n)
            level(n).get<engine::Animator>()->set_enabled(levels.contains(n));
    }

    engine::Application app{test::test_config()};
    engine::Object* root = nullptr;
};

TEST_F(LevelSelection, TheTemplateCarriesTheComponentOnGameObjectWithNineteenArrayButtons) {
    open({});
    EXPECT_EQ(root->name(), "GameObject");
    EXPECT_EQ(app.world().find("GameObject"), root);
    // Level 1 has its own field, btn1, and the list holds the other 19. Index i is therefore level
    // i + 2: index 0 is level 2 and index 18 is level 20.
    EXPECT_EQ(selection().level_btn.size(), 19u);
    EXPECT_EQ(selection().btn1.get(), &level(1));
    EXPECT_EQ(selection().level_btn[0].get(), &level(2));
    EXPECT_EQ(selection().level_btn[18].get(), &level(20));
}

TEST_F(LevelSelection, UsableAndAnimatingButtonsForTheSavedProgress) {
    // In modes 1 and 2 the usable levels run up to one past the highest level won, so 3 wins give
    // levels 1 to 4. Mode 1 animates only the newest of them. In mode 2 the animation stays on
    // level 1, as the template has it, and with mode 0 the saved wins open nothing.
    struct Case {
        const char* what;
        int mode;
        int highest_m1, highest_m2;
        std::set<int> usable;
        std::set<int> animating;
    };
    // Before set_btn runs again, only level 1 animates (the template's own state).
    const Case cases[] = {
        {"fresh install", 1, 0, 0, {1}, {1}},
        {"one level won", 1, 1, 0, {1, 2}, {2}},
        {"three levels won", 1, 3, 0, {1, 2, 3, 4}, {4}},
        {"the most progress mode 1 can hold", 1, 9, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {10}},
        {"mode 2 with two levels won", 2, 5, 2, {1, 2, 3}, {1}},
        {"no mode saved", 0, 5, 5, {1}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the panel of the previous case, while the application and its store live on.
        // Each case writes all three values, so no progress leaks from one to the next.
        app.world().unload_scene_objects();
        open({{&keys::SelectMode, c.mode}, {&keys::HighestLevelM1, c.highest_m1}, {&keys::HighestLevelM2, c.highest_m2}});
        EXPECT_EQ(usable(), c.usable);
        EXPECT_EQ(animating(), c.animating);
    }
}

TEST_F(LevelSelection, Mode2TouchesNoAnimator) {
    open({{&keys::SelectMode, 2}, {&keys::HighestLevelM2, 2}});
    // A pattern that set_btn would not produce for two wins, so finding it unchanged proves that
    // mode 2 left the animators alone.
    set_animating({3, 7, 20});
    selection().set_btn();
    EXPECT_EQ(usable(), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(animating(), (std::set<int>{3, 7, 20}));
}

TEST_F(LevelSelection, SwitchingFromMode1ToMode2KeepsTheMode1AnimationRunning) {
    open({{&keys::SelectMode, 1}, {&keys::HighestLevelM1, 5}, {&keys::HighestLevelM2, 1}});
    EXPECT_EQ(animating(), (std::set<int>{6}));
    keys::SelectMode.set(app.store(), 2);
    // Runs on the panel that is already open. Five wins in mode 1 had set level 6 animating, and
    // that remains although mode 2 now allows only levels 1 and 2.
    selection().set_btn();
    EXPECT_EQ(usable(), (std::set<int>{1, 2}));
    EXPECT_EQ(animating(), (std::set<int>{6}));
}

TEST_F(LevelSelection, ProgressBeyondTheButtonsFailsTheCallAndSaysWhy) {
    // Twenty wins would open level 21, which is index 19 in a list that ends at 18. The failure
    // happens in the start step during open and does not come out of the frame, so the test looks
    // for its text in the log.
    open({{&keys::SelectMode, 1}, {&keys::HighestLevelM1, 20}});
    bool named_the_list = false;
    for (const auto& [type, line] : app.log().recent())
        named_the_list = named_the_list || line.find("level_btn has no element 19") != std::string::npos;
    EXPECT_TRUE(named_the_list);
}

TEST_F(LevelSelection, APickedLevelIsSavedBeforeTheLoadingPanelShowsAndTheMissionStarts2SecondsLater) {
    open({{&keys::SelectMode, 1}, {&keys::HighestLevelM1, 3}});
    // Added while the loading panel is still inactive, so its on_enable first runs when the press
    // switches the panel on.
    auto& witness = loading().add<LoadingWitness>();
    EXPECT_FALSE(loading().active_self());
    ASSERT_TRUE(level(4).get<engine::Button>()->press());
    EXPECT_EQ(witness.seen_level, 4);
    EXPECT_TRUE(loading().active_in_hierarchy());
    EXPECT_EQ(keys::SelectLevel.get(app.store()), 4);

    const double pressed_at = app.time().time();
    // The limit of 5 s of game time ends the loop if the mission never starts, and the check below
    // then fails instead of the test hanging.
    while (app.scenes().active() != "game_play" && app.time().time() - pressed_at < 5)
        app.frame(0.05);
    EXPECT_EQ(app.scenes().active(), "game_play");
    // A scene change can only be noticed after a whole frame, so the start may be seen up to one
    // step of 0.05 s off. The tiny extra amount absorbs rounding in the summed times.
    EXPECT_NEAR(app.time().time() - pressed_at, 2.0, 0.05 + 1e-9);
}

TEST_F(LevelSelection, ALockedLevelCannotBePressed) {
    open({{&keys::SelectMode, 1}, {&keys::HighestLevelM1, 1}});
    // One win opens levels 1 and 2, so level 3 is the first locked one.
    EXPECT_FALSE(level(3).get<engine::Button>()->press());
    EXPECT_FALSE(loading().active_self());
    // Asks whether the key was written at all, which is stricter than comparing its value with a
    // default.
    EXPECT_FALSE(keys::SelectLevel.stored(app.store()));
}

TEST_F(LevelSelection, TheClickSoundsOnlyWithSoundOn) {
    for (const int sound : {0, 1}) {
        SCOPED_TRACE("Sound " + std::to_string(sound));
        app.world().unload_scene_objects();
        open({{&keys::SelectMode, 1}, {&keys::Sound, sound}});
        // The history keeps growing over both passes, so clicks are counted before and after the
        // call and only the difference is compared.
        const auto clicks = [&] {
            int n = 0;
            for (const auto& played : app.audio().history())
                n += played.clip == "button_click";
            return n;
        };
        const int before = clicks();
        selection().level_select(1);
        // The setting doubles as the expected number of clicks: none with 0, exactly one with 1.
        EXPECT_EQ(clicks() - before, sound);
    }
}

} // namespace

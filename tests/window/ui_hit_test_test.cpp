// Which UI object the pointer is over and what a press does: top-most first across canvases,
// texts let the pointer through, panels stop it, and a press counts only when released over
// the button it started on. Each case is checked on 16:9, 18:9 and 4:3 screens.
#include "engine/ui/animator.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "support/probe.hpp"
#include "window/ui/pointer_router.hpp"
#include "window/ui/ui_tree.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The name becomes the suffix of the test's name. Points are written in canvas units and turned
// into pixels for these sizes, so one set of numbers serves every screen.
struct Screen {
    const char* name;
    float width, height;
};

class UiPointer : public ::testing::TestWithParam<Screen> {
protected:
    // Builds two overlapping canvases. In units from the centre, covered reaches 150 sideways and
    // 50 up and down, while ok on the popup reaches 60 and 30, which leaves a rim where the lower
    // button can still be hit.
    void SetUp() override {
        menu = &canvas("menu", 0);
        // Anchors from (0, 0) to (1, 1) with a size of zero stretch the backdrop over the whole
        // canvas on any screen shape, so a point that misses the rest still lands on it.
        backdrop = &box(*menu, "backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        backdrop->add<engine::Image>();
        // A 200 x 80 unit button 40 units in from the bottom-left corner, with a label on it.
        play = &button(*menu, "play", {0, 0}, {0, 0}, {40, 40}, {200, 80});
        // Stretched over the whole button, so each point on play is also on the label. A label
        // that stopped the pointer would make the button dead.
        engine::Object& label = box(*play, "label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        label.add<engine::Text>().text = "PLAY";
        // Centred, 300 x 100: the popup canvas draws above the menu and covers this one.
        covered = &button(*menu, "covered", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100});
        popup = &canvas("popup", 5);
        ok = &button(*popup, "ok", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 60});
        caption = &box(*popup, "caption", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {600, 60});
        caption->add<engine::Text>().text = "Over the menu";
        // Top-right corner, 80 units square, 20 units in; it cannot be pressed yet.
        locked = &button(*popup, "locked", {1, 1}, {1, 1}, {-20, -20}, {80, 80});
        locked->get<engine::Button>()->interactable = false;
    }

    // A higher sort_order is drawn later and is therefore asked first for the pointer.
    engine::Object& canvas(const std::string& name, int sort_order) {
        engine::Object& object = app.world().create(name);
        object.add<engine::Canvas>().sort_order = sort_order;
        return object;
    }
    // Anchors are fractions of the parent, with (0, 0) at the bottom left. The size is added to
    // what the anchors span: zero fills a stretched box, and with both anchors on one point it is
    // the full size.
    engine::Object& box(engine::Object& parent, const std::string& name, engine::Vec2 anchor_min, engine::Vec2 anchor_max,
                        engine::Vec2 pivot, engine::Vec2 offset, engine::Vec2 size) {
        engine::Object& object = app.world().create(name, &parent);
        auto& rect = object.add<engine::RectTransform>();
        rect.anchor_min = anchor_min;
        rect.anchor_max = anchor_max;
        rect.pivot = pivot;
        rect.offset = offset;
        rect.size = size;
        return object;
    }
    engine::Object& button(engine::Object& parent, const std::string& name, engine::Vec2 anchor_min, engine::Vec2 anchor_max,
                           engine::Vec2 offset, engine::Vec2 size) {
        // Pins the button by the same corner or centre it is anchored to, so the offset runs from
        // the parent's corner to the button's. For play this gives 40 to 240 across and 40 to 120
        // up; locked, pinned at (1, 1), reaches from 20 to 100 units in from the top right.
        const engine::Vec2 pivot = anchor_min;
        engine::Object& object = box(parent, name, anchor_min, anchor_max, pivot, offset, size);
        object.add<engine::Image>().sprite = "play_btn";
        object.add<engine::Button>();
        return object;
    }

    // A point given in canvas units from the screen's bottom-left (x) and bottom (y) edges,
    // or from its centre, turned into this screen's pixels.
    engine::Vec2 from_bottom_left(float x, float y) const {
        // Pixels count down from the top while canvas units count up, hence the height minus y. At
        // 1280 x 720 a unit is 4/3 pixels, so (45, 45) becomes (60, 660).
        const float u = engine::canvas_scale(GetParam().width, GetParam().height);
        return {x * u, GetParam().height - y * u};
    }
    engine::Vec2 from_centre(float x, float y) const {
        // Here too y is turned over: at 1280 x 720, (100, 0) becomes about (773.3, 360).
        const float u = engine::canvas_scale(GetParam().width, GetParam().height);
        return {GetParam().width / 2 + x * u, GetParam().height / 2 - y * u};
    }
    engine::Vec2 from_top_right(float x, float y) const {
        // Both distances are measured inwards from the corner. No flip is needed for y, as pixels
        // already count from the top: (60, 60) at 1280 x 720 is (1200, 80).
        const float u = engine::canvas_scale(GetParam().width, GetParam().height);
        return {GetParam().width - x * u, y * u};
    }
    window::UiHit hit(engine::Vec2 point) {
        // The nodes are kept in the fixture because the hit points at one of them. The next call
        // replaces the list, so read a hit's node before asking for another. Collecting afresh
        // lets a test hide something and see the effect at once.
        nodes = window::collect_ui(app.world(), GetParam().width, GetParam().height, 0);
        return window::hit_test(nodes, point);
    }
    std::vector<std::string> pressed_names() {
        std::vector<std::string> names;
        // Taking the presses also empties the queue, so each call reports what was queued since
        // the last one. A reference whose object is gone is skipped.
        for (const engine::ObjectRef& ref : app.input().take_presses())
            if (const engine::Object* object = ref.get()) names.push_back(object->name());
        return names;
    }

    engine::Application app{test::test_config()};
    std::vector<window::UiNode> nodes;
    engine::Object* menu = nullptr;
    engine::Object* backdrop = nullptr;
    engine::Object* play = nullptr;
    engine::Object* covered = nullptr;
    engine::Object* popup = nullptr;
    engine::Object* ok = nullptr;
    engine::Object* caption = nullptr;
    engine::Object* locked = nullptr;
};

TEST_P(UiPointer, FindsTheTopMostButtonUnderThePointer) {
    // The points lie 5 units inside opposite corners of play, which spans 40 to 240 by 40 to 120.
    // Those at x = 35 and x = 245 lie 5 units outside, so a wrong scale or pivot shows up on at
    // least one side.
    EXPECT_EQ(hit(from_bottom_left(45, 45)).button, play) << "just inside its corner";
    EXPECT_EQ(hit(from_bottom_left(235, 115)).button, play) << "just inside the opposite corner";
    EXPECT_EQ(hit(from_bottom_left(35, 45)).node->object, backdrop) << "just outside: the backdrop takes it";
    EXPECT_EQ(hit(from_bottom_left(35, 45)).button, nullptr);
    EXPECT_EQ(hit(from_bottom_left(245, 80)).button, nullptr);
    EXPECT_EQ(hit(from_centre(0, 0)).button, ok) << "the higher canvas is on top";
    // 100 units to the right is beyond the 60 of ok but within the 150 of covered. A canvas on top
    // hides just what its own objects cover.
    EXPECT_EQ(hit(from_centre(100, 0)).button, covered) << "outside ok but inside the button below";
}

TEST_P(UiPointer, TextsLetThePointerThroughAndLabelsPressTheirButton) {
    // The caption spans 300 units to either side and 70 to 130 up, so the point is on it, yet the
    // hit falls through to the lower canvas.
    EXPECT_EQ(hit(from_centre(280, 100)).node->object, backdrop) << "the caption's text stops nothing";
    EXPECT_EQ(hit(from_bottom_left(140, 80)).button, play) << "on the label of play";
}

TEST_P(UiPointer, AnImageThatOnlyShowsLetsThePointerThrough) {
    // A crosshair over the popup's button and a screen-wide flash over everything.
    engine::Object& aim = box(*popup, "crosshair", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
    aim.add<engine::Image>().blocks_pointer = false;
    engine::Object& flash = box(*popup, "flash", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    flash.add<engine::Image>().blocks_pointer = false;
    EXPECT_EQ(hit(from_centre(0, 0)).button, ok);
    EXPECT_EQ(hit(from_bottom_left(100, 80)).button, play);
    EXPECT_EQ(hit(from_bottom_left(35, 45)).node->object, backdrop);
}

TEST_P(UiPointer, AButtonThatCannotBePressedStillCoversWhatIsBelow) {
    // The middle of the locked button. The two parts of a hit answer different questions: node is
    // what stops the pointer, button is what a press would work. Here the first is set and the
    // second is null.
    const window::UiHit on_locked = hit(from_top_right(60, 60));
    ASSERT_NE(on_locked.node, nullptr);
    EXPECT_EQ(on_locked.node->object, locked);
    EXPECT_EQ(on_locked.button, nullptr);
}

TEST_P(UiPointer, HiddenCanvasesAndObjectsAreNotThere) {
    // Switching off the Canvas component is enough to remove everything on it, although the
    // objects themselves stay active.
    popup->get<engine::Canvas>()->set_enabled(false);
    EXPECT_EQ(hit(from_centre(0, 0)).button, covered);
    covered->set_active(false);
    EXPECT_EQ(hit(from_centre(0, 0)).node->object, backdrop);
}

TEST_P(UiPointer, APressIsQueuedWhenReleasedOverTheSameButton) {
    window::PointerRouter router;
    // The router works from this one snapshot for the whole test and is not told of later changes
    // to the scene.
    router.set_ui(window::collect_ui(app.world(), GetParam().width, GetParam().height, 0));
    EXPECT_TRUE(router.pressed(app, from_bottom_left(100, 80)));
    EXPECT_TRUE(router.held(play));
    // The release is at another point than the press but still on play. What has to match is the
    // button, not the position.
    router.released(app, from_bottom_left(120, 70));
    EXPECT_EQ(pressed_names(), std::vector<std::string>{"play"});

    EXPECT_TRUE(router.pressed(app, from_bottom_left(100, 80)));
    router.released(app, from_centre(0, 0));
    EXPECT_TRUE(pressed_names().empty()) << "released over another button";

    EXPECT_TRUE(router.pressed(app, from_top_right(60, 60))) << "the locked button takes the press";
    router.released(app, from_top_right(60, 60));
    EXPECT_TRUE(pressed_names().empty()) << "but cannot be pressed";

    EXPECT_TRUE(router.pressed(app, from_bottom_left(100, 80)));
    // The router's snapshot still lists play as it was, so whether the button is active has to be
    // looked at when the finger lifts.
    play->set_active(false);
    router.released(app, from_bottom_left(100, 80));
    EXPECT_TRUE(pressed_names().empty()) << "hidden before the release";
}

TEST_P(UiPointer, HoverFollowsThePointerOverPressableButtons) {
    window::PointerRouter router;
    router.set_ui(window::collect_ui(app.world(), GetParam().width, GetParam().height, 0));
    router.moved(app, from_bottom_left(100, 80));
    EXPECT_EQ(router.hovered(), play);
    EXPECT_TRUE(router.over_ui());
    // Over the locked button nothing is hovered, but the pointer still counts as over the UI, so
    // the two answers must not be derived from each other.
    router.moved(app, from_top_right(60, 60));
    EXPECT_EQ(router.hovered(), nullptr);
    EXPECT_TRUE(router.over_ui());
}

// The lambda turns each screen's name into the end of the test name. GoogleTest accepts letters,
// digits and underscores there and needs the names to differ.
INSTANTIATE_TEST_SUITE_P(Screens, UiPointer,
                         ::testing::Values(Screen{"w1280x720", 1280, 720}, Screen{"w1440x720", 1440, 720}, Screen{"w800x600", 800, 600},
                                           Screen{"w1024x768", 1024, 768}),
                         [](const auto& info) { return std::string(info.param.name); });

class OnScreenControls : public ::testing::Test {
protected:
    // The sprite decides what the control does and also names the object. The anchors keep their
    // defaults, so the offset is measured from the middle of the screen.
    engine::Object& control(const std::string& sprite, engine::Vec2 offset) {
        engine::Object& object = app.world().create(sprite, &hud);
        auto& rect = object.add<engine::RectTransform>();
        rect.offset = offset;
        rect.size = {200, 200};
        object.add<engine::Image>().sprite = sprite;
        object.add<engine::Button>();
        return object;
    }
    // Takes the snapshot when called, so a test has to create its controls first. The screen size
    // matches the canvas, which keeps units and pixels equal.
    window::PointerRouter router() {
        window::PointerRouter r;
        r.set_ui(window::collect_ui(app.world(), 960, 540, 0));
        return r;
    }

    engine::Application app{test::test_config()};
    // The initialiser uses app, and members are initialised in the order they are declared, so
    // this has to stay below it.
    engine::Object& hud = [this]() -> engine::Object& {
        engine::Object& object = app.world().create("HUD");
        object.add<engine::Canvas>();
        return object;
    }();
};

// On a 960 x 540 screen a unit is a pixel: the joystick's centre is (280, 270), its reach 100.
TEST_F(OnScreenControls, TheJoystickSteersByHowFarItIsDragged) {
    control("joystick", {-200, 0});
    window::PointerRouter r = router();
    // 50 pixels right of the centre out of a reach of 100 gives 0.5. The move to y = 170 is 100
    // pixels up the screen and gives +1, and x = 580 would be 3 before it is cut to 1.
    EXPECT_TRUE(r.pressed(app, {330, 270}));
    EXPECT_FLOAT_EQ(app.input().axis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(app.input().axis("Vertical"), 0.0f);
    r.moved(app, {280, 170});
    EXPECT_FLOAT_EQ(app.input().axis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(app.input().axis("Vertical"), 1.0f);
    r.moved(app, {580, 270});
    EXPECT_FLOAT_EQ(app.input().axis("Horizontal"), 1.0f) << "held, it follows outside its ring, cut to full";
    EXPECT_FLOAT_EQ(r.joystick().x, 1.0f);
    r.released(app, {580, 270});
    EXPECT_FLOAT_EQ(app.input().axis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(r.joystick().x, 0.0f);
}

TEST_F(OnScreenControls, FireAndJumpAreHeldAsTheirKeys) {
    control("fire_btn", {200, 0});
    control("jump_btn", {-200, 0});
    window::PointerRouter r = router();
    // Fire is centred at 480 + 200 = 680 and jump at 480 - 200 = 280. Their presses go to the game
    // as keys, which is checked without running a frame in between.
    EXPECT_TRUE(r.pressed(app, {680, 270}));
    EXPECT_TRUE(app.input().held(engine::Key::mouse_left));
    r.released(app, {680, 270});
    EXPECT_FALSE(app.input().held(engine::Key::mouse_left));
    EXPECT_TRUE(r.pressed(app, {280, 270}));
    EXPECT_TRUE(app.input().pressed(engine::Key::space));
    r.released(app, {280, 270});
    EXPECT_FALSE(app.input().held(engine::Key::space));
}

// Two thumbs: one on the joystick, one on fire or jump, each driving its own control.
TEST_F(OnScreenControls, EachFingerDrivesTheControlItStartedOnUntilItLifts) {
    control("joystick", {-200, 0});
    engine::Object& fire = control("fire_btn", {200, 0});
    window::PointerRouter r = router();
    // The ids are neither zero nor in sequence, so the router cannot use them as indexes into a
    // short list.
    constexpr window::PointerRouter::PointerId left = 7, right = 9, third = 11;
    EXPECT_TRUE(r.pressed(app, {330, 270}, left));
    EXPECT_TRUE(r.pressed(app, {680, 270}, right));
    EXPECT_TRUE(app.input().held(engine::Key::mouse_left));
    EXPECT_TRUE(r.held(&fire));
    r.moved(app, {680, 300}, right);
    EXPECT_FLOAT_EQ(app.input().axis("Horizontal"), 0.5f) << "the fire thumb moving does not steer";
    r.moved(app, {280, 170}, left);
    EXPECT_FLOAT_EQ(app.input().axis("Vertical"), 1.0f);
    EXPECT_TRUE(app.input().held(engine::Key::mouse_left)) << "steering does not let go of the trigger";
    // The thumb is 620 pixels right and 170 up from the centre, about 643 away. Cut to the ring's
    // length, the sideways part is 620 / 643, about 0.96, hence the limit of 0.9 and not an exact
    // 1.
    r.moved(app, {900, 100}, left);
    EXPECT_GT(app.input().axis("Horizontal"), 0.9f) << "off the joystick, even over the fire button, the thumb steers";

    // A second finger on the trigger, then the first lifts: the trigger stays down for the second.
    EXPECT_TRUE(r.pressed(app, {700, 250}, third));
    // The key may be let go when the last finger on the control lifts, not the first. Releasing it
    // here would stop the fire while the third finger still holds it.
    r.released(app, {680, 300}, right);
    EXPECT_TRUE(app.input().held(engine::Key::mouse_left));
    r.released(app, {700, 250}, third);
    EXPECT_FALSE(app.input().held(engine::Key::mouse_left));
    EXPECT_FALSE(r.held(&fire));
    EXPECT_GT(app.input().axis("Horizontal"), 0.9f) << "the fingers on fire lifting leave the joystick alone";
    r.released(app, {900, 100}, left);
    EXPECT_FLOAT_EQ(app.input().axis("Horizontal"), 0.0f);
}

TEST(UiAnimation, ThePulsingAnimatorGrowsAndShrinksItsObject) {
    engine::Application app(test::test_config());
    engine::Object& button = app.world().create("level_4");
    auto& animator = button.add<engine::Animator>();
    animator.controller = "level_button_pulse";
    // Three points pin the pulse down: normal size at 0, a tenth larger at 0.45 seconds, and back
    // to normal at 0.9. Switched off, the animator gives 1 even at the moment of the peak.
    EXPECT_FLOAT_EQ(window::animator_scale(animator, 0.0), 1.0f);
    EXPECT_NEAR(window::animator_scale(animator, 0.45), 1.1f, 1e-5f);
    EXPECT_NEAR(window::animator_scale(animator, 0.9), 1.0f, 1e-5f);
    animator.set_enabled(false);
    EXPECT_FLOAT_EQ(window::animator_scale(animator, 0.45), 1.0f);
}

} // namespace

// Modal panels: the top one is drawn last over one backdrop that takes every press around it;
// of two up at once the one with the higher priority is on top, whatever its canvas, and the
// other waits undrawn. Each case runs on 16:9, 18:9 and 4:3 screens.
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/modal.hpp"
#include "engine/ui/rect_transform.hpp"
#include "support/probe.hpp"
#include "window/ui/pointer_router.hpp"
#include "window/ui/ui_tree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Points are given in canvas units from the centre, so the same numbers hit the same panels on
// each of these shapes.
struct Screen {
    const char* name;
    float width, height;
};

class ModalPanels : public ::testing::TestWithParam<Screen> {
protected:
    // The places are chosen so that nothing overlaps by accident. In units from the centre,
    // consent spans -350 to -50 across, rate 50 to 350, and play lies below both, from -180 to
    // -120. When play cannot be hit, the backdrop is the reason and not a panel.
    void SetUp() override {
        engine::Object& menu = canvas("menu", 0);
        play = &button(menu, "play", {-300, -150});
        // The consent sits left of the middle on the lowest canvas, the rate popup right of it
        // on a higher one: neither covers the other's button.
        consent = &panel(menu, "consent", {-200, 0}, 20);
        accept = &button(*consent, "accept", {0, 0});
        engine::Object& popups = canvas("popups", 5);
        rate = &panel(popups, "rate", {200, 0}, 0);
        later = &button(*rate, "later", {0, 0});
    }

    engine::Object& canvas(const std::string& name, int sort_order) {
        engine::Object& object = app.world().create(name);
        object.add<engine::Canvas>().sort_order = sort_order;
        return object;
    }
    // The anchors and pivot keep their defaults, so an offset runs from the parent's middle to the
    // middle of the box.
    engine::Object& box(engine::Object& parent, const std::string& name, engine::Vec2 offset, engine::Vec2 size) {
        engine::Object& object = app.world().create(name, &parent);
        auto& rect = object.add<engine::RectTransform>();
        rect.offset = offset;
        rect.size = size;
        return object;
    }
    // The priority is independent of the canvas: consent has 20 on the lowest canvas and rate has
    // 0 on the higher one, which sets the two orderings against each other.
    engine::Object& panel(engine::Object& parent, const std::string& name, engine::Vec2 offset, int priority) {
        engine::Object& object = box(parent, name, offset, {300, 200});
        object.add<engine::Image>().sprite = "popup_bg";
        object.add<engine::Modal>().priority = priority;
        return object;
    }
    engine::Object& button(engine::Object& parent, const std::string& name, engine::Vec2 offset) {
        engine::Object& object = box(parent, name, offset, {120, 60});
        object.add<engine::Image>().sprite = "ok_btn";
        object.add<engine::Button>();
        return object;
    }

    // Canvas units from the screen's centre, x right and y up, in this screen's pixels.
    engine::Vec2 at(float x, float y) const {
        const float u = engine::canvas_scale(GetParam().width, GetParam().height);
        return {GetParam().width / 2 + x * u, GetParam().height / 2 - y * u};
    }
    std::vector<window::UiNode> drawn() { return window::collect_ui(app.world(), GetParam().width, GetParam().height, 0); }
    // Collects again on each call, so changes made by the test count at once. Null means that no
    // pressable button is on top there, which is also the answer on the backdrop.
    engine::Object* button_at(engine::Vec2 point) {
        nodes = drawn();
        return window::hit_test(nodes, point).button;
    }
    std::vector<std::string> names(const std::vector<window::UiNode>& list) {
        std::vector<std::string> out;
        for (const window::UiNode& node : list)
            out.push_back(node.backdrop ? "(backdrop)" : node.object->name());
        return out;
    }

    engine::Application app{test::test_config()};
    std::vector<window::UiNode> nodes;
    engine::Object* play = nullptr;
    engine::Object* consent = nullptr;
    engine::Object* accept = nullptr;
    engine::Object* rate = nullptr;
    engine::Object* later = nullptr;
};

TEST_P(ModalPanels, TheOneAnsweredFirstIsOnTopAndTheOtherWaits) {
    EXPECT_EQ(engine::top_modal(app.world()), consent) << "a higher priority beats a higher canvas";
    // The list is in drawing order. Consent and its button are moved from their place under menu
    // to the very end, right after the backdrop, and rate and later are missing while they wait.
    EXPECT_EQ(names(drawn()), (std::vector<std::string>{"menu", "play", "popups", "(backdrop)", "consent", "accept"}));
    EXPECT_EQ(button_at(at(-200, 0)), accept);
    EXPECT_EQ(button_at(at(200, 0)), nullptr) << "the waiting popup's button is not there";
    EXPECT_EQ(button_at(at(-300, -150)), nullptr) << "the backdrop covers the menu";
}

TEST_P(ModalPanels, AnsweringTheTopPanelBringsUpTheNext) {
    // Nothing is told that the panel was answered. Switching it off is enough, as the top panel is
    // worked out from the scene each time it is asked for.
    consent->set_active(false);
    EXPECT_EQ(engine::top_modal(app.world()), rate);
    EXPECT_EQ(names(drawn()), (std::vector<std::string>{"menu", "play", "popups", "(backdrop)", "rate", "later"}));
    EXPECT_EQ(button_at(at(200, 0)), later);
    EXPECT_EQ(button_at(at(-300, -150)), nullptr);
    rate->set_active(false);
    EXPECT_EQ(names(drawn()), (std::vector<std::string>{"menu", "play", "popups"})) << "no backdrop without a modal panel";
    EXPECT_EQ(button_at(at(-300, -150)), play);
}

TEST_P(ModalPanels, OfEqualPrioritiesTheOneDrawnLastIsOnTop) {
    // With both at 0 the canvas decides: rate sits on the one with sort_order 5, is drawn after
    // consent and so wins.
    consent->get<engine::Modal>()->priority = 0;
    EXPECT_EQ(engine::top_modal(app.world()), rate);
    // Just the component goes off, so consent stays visible and its button works, but it no longer
    // brings up a backdrop and play can be pressed again.
    consent->get<engine::Modal>()->set_enabled(false);
    rate->set_active(false);
    EXPECT_EQ(engine::top_modal(app.world()), nullptr) << "a panel whose Modal is off is an ordinary panel";
    EXPECT_EQ(button_at(at(-200, 0)), accept);
    EXPECT_EQ(button_at(at(-300, -150)), play);
}

TEST_P(ModalPanels, APressOnTheBackdropIsTakenAndGoesNowhere) {
    window::PointerRouter router;
    router.set_ui(drawn());
    router.moved(app, at(-300, -150));
    EXPECT_EQ(router.hovered(), nullptr) << "no hover through the backdrop";
    EXPECT_TRUE(router.over_ui());
    // True means the UI took the press, so the game must not act on it as well. The queue checked
    // after the release shows that it reached no button either.
    EXPECT_TRUE(router.pressed(app, at(-300, -150))) << "the press is the UI's, not the game's";
    router.released(app, at(-300, -150));
    EXPECT_TRUE(app.input().take_presses().empty());
    // The same router and snapshot still let a press through to the top panel, so the backdrop
    // blocks what is around the panel and not the panel itself.
    EXPECT_TRUE(router.pressed(app, at(-200, 0)));
    router.released(app, at(-200, 0));
    const auto presses = app.input().take_presses();
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].get(), accept);
}

// The name of each screen ends the test name, so a failure says which shape it happened on.
INSTANTIATE_TEST_SUITE_P(Screens, ModalPanels,
                         ::testing::Values(Screen{"w1280x720", 1280, 720}, Screen{"w1440x720", 1440, 720}, Screen{"w800x600", 800, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

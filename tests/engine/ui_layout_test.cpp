// The anchor layout of UI objects: canvas scale on 16:9, 18:9 and 4:3 screens, corner and
// stretched anchors, nesting, scale about the pivot, and the legacy box of unanchored objects.
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_layout.hpp"
#include "support/probe.hpp"

#include <gtest/gtest.h>

namespace {

struct Expected {
    float left, top, right, bottom;
};

void expect_box(const engine::LayoutBox& box, Expected e) {
    EXPECT_NEAR(box.left, e.left, 0.01f);
    EXPECT_NEAR(box.top, e.top, 0.01f);
    EXPECT_NEAR(box.right, e.right, 0.01f);
    EXPECT_NEAR(box.bottom, e.bottom, 0.01f);
}

struct ScaleCase {
    float width, height, scale;
};

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, FitsTheWholeReferenceArea) {
    const auto [width, height, scale] = GetParam();
    EXPECT_NEAR(engine::canvas_scale(width, height), scale, 1e-4f);
    EXPECT_LE(engine::canvas_reference_width * scale, width + 0.01f);
    EXPECT_LE(engine::canvas_reference_height * scale, height + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScale,
                         ::testing::Values(ScaleCase{960, 540, 1.0f}, ScaleCase{1280, 720, 4.0f / 3}, ScaleCase{1920, 1080, 2.0f},
                                           ScaleCase{1440, 720, 4.0f / 3}, ScaleCase{800, 600, 5.0f / 6}, ScaleCase{1024, 768, 16.0f / 15},
                                           ScaleCase{640, 360, 2.0f / 3}, ScaleCase{500, 1000, 25.0f / 48}));

class Layout : public ::testing::Test {
protected:
    engine::Object& canvas() {
        engine::Object& object = app.world().create("canvas");
        object.add<engine::Canvas>();
        return object;
    }
    engine::Object& anchored(engine::Object& parent, engine::Vec2 anchor_min, engine::Vec2 anchor_max, engine::Vec2 pivot,
                             engine::Vec2 offset, engine::Vec2 size) {
        engine::Object& object = app.world().create("rect", &parent);
        auto& rect = object.add<engine::RectTransform>();
        rect.anchor_min = anchor_min;
        rect.anchor_max = anchor_max;
        rect.pivot = pivot;
        rect.offset = offset;
        rect.size = size;
        return object;
    }

    engine::Application app{test::test_config()};
};

struct CornerCase {
    const char* screen;
    float width, height;
    Expected top_left, bottom_right, centre_column, stretched;
};

class LayoutOn : public Layout, public ::testing::WithParamInterface<CornerCase> {};

// A top-left button 20 units in, a bottom-right one, a button of a centred column 80 units up
// and a panel stretched to 20 units inside the edges, each on three screen shapes.
TEST_P(LayoutOn, PlacesCornersColumnsAndStretchedPanels) {
    const CornerCase& c = GetParam();
    engine::Object& ui = canvas();
    engine::Object& top_left = anchored(ui, {0, 1}, {0, 1}, {0, 1}, {20, -20}, {80, 80});
    engine::Object& bottom_right = anchored(ui, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {100, 60});
    engine::Object& column = anchored(ui, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {240, 72});
    engine::Object& stretched = anchored(ui, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
    expect_box(engine::layout_box(top_left, c.width, c.height), c.top_left);
    expect_box(engine::layout_box(bottom_right, c.width, c.height), c.bottom_right);
    expect_box(engine::layout_box(column, c.width, c.height), c.centre_column);
    expect_box(engine::layout_box(stretched, c.width, c.height), c.stretched);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutOn,
                         ::testing::Values(
                             // 16:9, 4/3 pixels a unit.
                             CornerCase{"w1280x720",
                                        1280,
                                        720,
                                        {26.67f, 26.67f, 133.33f, 133.33f},
                                        {1120, 613.33f, 1253.33f, 693.33f},
                                        {480, 205.33f, 800, 301.33f},
                                        {26.67f, 26.67f, 1253.33f, 693.33f}},
                             // 18:9, 4/3 pixels a unit and 1080 units across.
                             CornerCase{"w1440x720",
                                        1440,
                                        720,
                                        {26.67f, 26.67f, 133.33f, 133.33f},
                                        {1280, 613.33f, 1413.33f, 693.33f},
                                        {560, 205.33f, 880, 301.33f},
                                        {26.67f, 26.67f, 1413.33f, 693.33f}},
                             // 4:3, 5/6 pixels a unit and 720 units high.
                             CornerCase{"w800x600",
                                        800,
                                        600,
                                        {16.67f, 16.67f, 83.33f, 83.33f},
                                        {700, 533.33f, 783.33f, 583.33f},
                                        {300, 203.33f, 500, 263.33f},
                                        {16.67f, 16.67f, 783.33f, 583.33f}}),
                         [](const auto& info) { return std::string(info.param.screen); });

TEST_F(Layout, ChildrenAnchorInsideTheirParentAndUseItsScale) {
    engine::Object& ui = canvas();
    engine::Object& panel = anchored(ui, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
    engine::Object& close = anchored(panel, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 40});
    expect_box(engine::layout_box(close, 960, 540), {630, 130, 670, 170});
    panel.transform().set_local_scale({2, 2, 1});
    // The panel doubles about its centre (280..680 becomes 80..880), and so does everything in it.
    expect_box(engine::layout_box(panel, 960, 540), {80, -30, 880, 570});
    expect_box(engine::layout_box(close, 960, 540), {780, -10, 860, 70});
}

TEST_F(Layout, ScaleWorksAboutThePivot) {
    engine::Object& ui = canvas();
    engine::Object& button = anchored(ui, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 50});
    button.transform().set_local_scale({1.2f, 1.2f, 1});
    expect_box(engine::layout_box(button, 960, 540), {100, 380, 220, 440});
}

// Without a RectTransform an object is a box of 100 units times its scale at its position
// from its parent's centre, as scenes placed UI before anchors.
TEST_F(Layout, UnanchoredObjectsKeepTheirBoxAtTheirPosition) {
    engine::Object& ui = canvas();
    engine::Object& legacy = app.world().create("legacy", &ui);
    legacy.transform().set_local_position({300, 150, 0});
    legacy.transform().set_local_scale({2, 1, 1});
    expect_box(engine::layout_box(legacy, 640, 360), {453.33f, 46.67f, 586.67f, 113.33f});
    engine::Object& inside = app.world().create("inside", &legacy);
    inside.transform().set_local_position({10, 0, 0});
    // Its parent's scale doubles its offset and its width, as a world transform would.
    expect_box(engine::layout_box(inside, 640, 360), {466.67f, 46.67f, 600, 113.33f});
    engine::Object& anchored_inside = anchored(legacy, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    expect_box(engine::layout_box(anchored_inside, 640, 360), {453.33f, 46.67f, 586.67f, 113.33f});
}

TEST_F(Layout, ACanvasFillsTheScreenAndANestedCanvasItsParent) {
    engine::Object& ui = canvas();
    ui.transform().set_local_position({500, 500, 0});
    expect_box(engine::layout_box(ui, 800, 600), {0, 0, 800, 600});
    engine::Object& panel = anchored(ui, {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    engine::Object& inner = app.world().create("inner", &panel);
    inner.add<engine::Canvas>();
    expect_box(engine::layout_box(inner, 800, 600), {0, 0, 400, 600});
}

} // namespace

namespace {

// A band of 50 units (an ad banner's) is cut from the screen at the scale of the whole
// screen; what is left holds the whole reference area, centred across when it is wider.
TEST(CanvasArea, KeepsTheInsetBandsOutOfEveryCanvas) {
    const struct {
        const char* name;
        float width, height;
        engine::ScreenInsets insets;
        Expected area;
        float scale;
    } cases[] = {
        {"no band, 16:9", 1280, 720, {}, {0, 0, 1280, 720}, 4.0f / 3},
        {"bottom band, 16:9", 1280, 720, {0, 50}, {0, 0, 1280, 653.33f}, 653.33f / 540},
        {"top band, 18:9", 1440, 720, {50, 0}, {0, 66.67f, 1440, 720}, 653.33f / 540},
        {"bottom band, 4:3: the width still sets the scale", 800, 600, {0, 50}, {0, 0, 800, 558.33f}, 5.0f / 6},
        {"both bands, 960 x 540", 960, 540, {50, 50}, {0, 50, 960, 490}, 440.0f / 540},
        {"a notch left, rounded corners right, 19.5:9", 1560, 720, {0, 0, 90, 30}, {120, 0, 1520, 720}, 4.0f / 3},
        {"a notch left, 4:3: the narrower width sets the scale", 800, 600, {0, 0, 60, 0}, {50, 0, 800, 600}, 750.0f / 960},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::LayoutBox area = engine::canvas_area(c.width, c.height, c.insets);
        expect_box(area, c.area);
        EXPECT_NEAR(area.units.y, c.scale, 1e-3f);
        EXPECT_NEAR(area.units.x, c.scale, 1e-3f);
    }
}

TEST_F(Layout, ACanvasLaysOutInTheAreaItsApplicationsInsetsLeave) {
    engine::Object& ui = canvas();
    engine::Object& bottom_bar = anchored(ui, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 40});
    engine::screen_insets(app) = {0, 50};
    // 960 x 540 less a 50-unit band: 490 pixels tall, so 490 / 540 pixels a unit.
    expect_box(engine::layout_box(ui, 960, 540), {0, 0, 960, 490});
    expect_box(engine::layout_box(bottom_bar, 960, 540), {0, 453.7f, 960, 490});
    engine::screen_insets(app) = {};
    expect_box(engine::layout_box(bottom_bar, 960, 540), {0, 500, 960, 540});
}

// A top banner and a status strip on the same edge: the wider one holds; the notch's sides add on.
TEST_F(Layout, TheSafeAreaAndTheBannerBandsTakeTheWiderOnEachEdge) {
    engine::Object& ui = canvas();
    engine::screen_insets(app) = {50, 0};
    engine::safe_area(app) = {90, 30, 30};
    const engine::ScreenInsets insets = engine::layout_insets(app);
    EXPECT_FLOAT_EQ(insets.top, 50);
    EXPECT_FLOAT_EQ(insets.bottom, 0);
    EXPECT_FLOAT_EQ(insets.left, 90);
    EXPECT_FLOAT_EQ(insets.right, 30);
    expect_box(engine::layout_box(ui, 960, 540), {90, 50, 930, 540});
    engine::safe_area(app) = {0, 80, 0};
    EXPECT_FLOAT_EQ(engine::layout_insets(app).top, 80);
    engine::safe_area(app) = {};
    engine::screen_insets(app) = {};
}

} // namespace

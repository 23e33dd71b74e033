// The headless build's own frame: what of the UI it draws, where, and in which order.
#include "platform/frame_capture.hpp"

#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/modal.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "support/probe.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

using Rgb = std::array<int, 3>;

// What the capture shows where nothing is drawn. The tests compare exact values, so a change of
// the frame's background has to be made here as well.
constexpr Rgb background{24, 24, 28};
constexpr Rgb red{255, 0, 0};
constexpr Rgb blue{0, 0, 255};

// Each test builds a small UI in the application's world and reads single pixels of the frame
// drawn from it. Positions are in canvas units from the centre with y upwards, pixels count from
// the top left with y downwards, and one unit is two thirds of a pixel. (300, 150) thus lands on
// pixel (320 + 200, 180 - 100) = (520, 80).
class SoftwareFrame : public ::testing::Test {
protected:
    engine::Object& canvas(const std::string& name, int sort_order = 0) {
        engine::Object& object = app.world().create(name);
        object.add<engine::Canvas>().sort_order = sort_order;
        return object;
    }
    // Returns the component and not its object, so a test can go on to change the picture or reach
    // the object through `object()`. Siblings are drawn in the order they are created, later ones
    // on top.
    engine::Image& image(engine::Object& parent, const std::string& name, engine::Vec3 position, engine::Color colour) {
        engine::Object& object = app.world().create(name, &parent);
        object.transform().set_local_position(position);
        auto& picture = object.add<engine::Image>();
        picture.color = colour;
        return picture;
    }
    Rgb at(int x, int y) {
        // A new frame is captured for each pixel asked for, so a change made between two calls
        // shows in the second. The frame is kept in a local because `p` points into it.
        const engine::Texture frame = platform::frame_capture(app).capture(app);
        const std::uint8_t* p = frame.pixel(x, y);
        EXPECT_EQ(p[3], 255) << "the frame is opaque";
        return {p[0], p[1], p[2]};
    }

    engine::Application app{test::test_config()};
};

// An image of scale 1 covers 100 x 100 canvas units: 66.7 x 66.7 pixels of a 640 x 360
// frame, around (320, 180) when it sits at the canvas centre.
TEST_F(SoftwareFrame, DrawsImagesWhereTheCanvasPutsThemOverTheBackground) {
    auto& ui = canvas("ui");
    image(ui, "centre", {0, 0, 0}, {1, 0, 0, 1});
    image(ui, "upper_right", {300, 150, 0}, {0, 0, 1, 1});
    EXPECT_EQ(platform::frame_capture(app).screen_width(), 640);
    EXPECT_EQ(platform::frame_capture(app).screen_height(), 360);
    EXPECT_EQ(at(320, 180), red);
    // The square runs from 286.7 to 353.3 across and from 146.7 to 213.3 down, so this pixel is
    // just inside its corner and x = 284 just outside its left edge.
    EXPECT_EQ(at(288, 148), red);
    EXPECT_EQ(at(284, 180), background);
    EXPECT_EQ(at(520, 80), blue);
    EXPECT_EQ(at(10, 10), background);
}

TEST_F(SoftwareFrame, LeavesOutWhatIsNotOnScreen) {
    auto& ui = canvas("ui");
    // Four ways of not being on screen, one in each quarter or the centre: an inactive object, a
    // disabled image, a disabled canvas above the image, and no canvas at all. Each has its own
    // place, so a failure tells which one was drawn.
    image(ui, "hidden", {0, 0, 0}, {1, 0, 0, 1}).object().set_active(false);
    image(ui, "switched_off", {300, 150, 0}, {1, 0, 0, 1}).set_enabled(false);
    auto& off = canvas("off");
    image(off, "under_a_disabled_canvas", {-300, 150, 0}, {1, 0, 0, 1});
    off.get<engine::Canvas>()->set_enabled(false);
    image(app.world().create("no_canvas"), "outside_the_ui", {-300, -150, 0}, {1, 0, 0, 1});
    EXPECT_EQ(at(320, 180), background);
    EXPECT_EQ(at(520, 80), background);
    EXPECT_EQ(at(120, 80), background);
    EXPECT_EQ(at(120, 280), background);
}

TEST_F(SoftwareFrame, HigherCanvasesAndChildrenCoverWhatIsBelowThem) {
    // Created first but with the higher sort order, so the order of creation alone would put the
    // red image on top at the centre.
    auto& top = canvas("top", 5);
    image(top, "blue", {0, 0, 0}, {0, 0, 1, 1});
    auto& bottom = canvas("bottom", 0);
    auto& panel = image(bottom, "panel", {300, 150, 0}, {1, 0, 0, 1});
    // The position is relative to the panel, so the child lies exactly over it, and blue there
    // means that children are drawn after their parent.
    image(panel.object(), "child", {0, 0, 0}, {0, 0, 1, 1});
    image(bottom, "red", {0, 0, 0}, {1, 0, 0, 1});
    EXPECT_EQ(at(320, 180), blue);
    EXPECT_EQ(at(520, 80), blue);
}

TEST_F(SoftwareFrame, BlendsByAlphaScalesWithTheTransformAndFillsFromTheLeft) {
    auto& ui = canvas("ui");
    image(ui, "red", {0, 0, 0}, {1, 0, 0, 1});
    image(ui, "shade", {0, 0, 0}, {0, 0, 0, 0.5f});
    // Half of the red shows through the half-transparent black: 255 x 0.5 = 127.5, rounded to 128.
    EXPECT_EQ(at(320, 180), (Rgb{128, 0, 0}));

    auto& wide = image(ui, "wide", {0, -150, 0}, {0, 0, 1, 1});
    // Three times 66.7 is 200 pixels, so the image reaches 100 to either side of x = 320: 95 is
    // inside and 105 outside.
    wide.object().transform().set_local_scale({3, 1, 1});
    EXPECT_EQ(at(320 - 95, 280), blue);
    EXPECT_EQ(at(320 - 105, 280), background);

    auto& half = image(ui, "half", {300, 150, 0}, {0, 0, 1, 1});
    half.filled = true;
    // The image spans 486.7 to 553.3, and half of it, counted from the left, ends at x = 520.
    // Pixel 500 is filled and pixel 540 is not.
    half.fill_amount = 0.5f;
    EXPECT_EQ(at(500, 80), blue);
    EXPECT_EQ(at(540, 80), background);
}

TEST_F(SoftwareFrame, StretchesARunTimePictureTintedByTheImageColour) {
    auto texture = std::make_shared<engine::Texture>(2, 1);
    // Two pixels of four bytes each, red, green, blue and alpha: blue on the left and yellow on
    // the right. Stretched over the image, they meet at x = 320.
    const std::uint8_t pixels[] = {0, 0, 255, 255, 255, 255, 0, 255};
    std::copy(std::begin(pixels), std::end(pixels), texture->pixels.begin());
    auto& picture = image(canvas("ui"), "picture", {0, 0, 0}, {1, 1, 1, 1});
    picture.runtime_sprite = std::make_shared<engine::Sprite>(engine::make_sprite(texture));
    EXPECT_EQ(at(300, 180), blue);
    EXPECT_EQ(at(340, 180), (Rgb{255, 255, 0}));
    // The tint multiplies each channel: yellow (255, 255, 0) times (1, 0, 1) leaves (255, 0, 0).
    picture.color = {1, 0, 1, 1};
    EXPECT_EQ(at(340, 180), red);
}

// "abcd" at font size 30 is a block of 60 x 30 units: 40 x 20 pixels.
TEST_F(SoftwareFrame, DrawsATextAsABlockOfItsLengthAndSize) {
    auto& ui = canvas("ui");
    engine::Object& label = app.world().create("label", &ui);
    label.transform().set_local_position({-300, -150, 0});
    auto& text = label.add<engine::Text>();
    text.text = "abcd";
    text.font_size = 30;
    text.color = {0, 1, 0, 1};
    // The block is centred on pixel (120, 280), so it covers 100 to 140 across and 270 to 290
    // down. The next three checks sit two pixels inside or outside those edges.
    EXPECT_EQ(at(120, 280), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(138, 288), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(142, 280), background);
    EXPECT_EQ(at(120, 292), background);
    text.text.clear();
    EXPECT_EQ(at(120, 280), background);
}

// A RectTransform places a box by its anchors: a 96 x 54 unit box in the top-right corner,
// 24 units in, is 64 x 36 pixels from (592, 16) of a 640 x 360 frame; a left-aligned text
// starts at the left of its rectangle.
TEST_F(SoftwareFrame, PlacesAnchoredObjectsByTheirRectangles) {
    auto& ui = canvas("ui");
    // This position would put the image at pixel (520, 280). It is given so that the last check on
    // the corner can show that the rectangle has taken over.
    auto& corner = image(ui, "corner", {300, -150, 0}, {1, 0, 0, 1});
    auto& rect = corner.object().add<engine::RectTransform>();
    // Anchors and pivot all at the top right tie the box's own top-right corner to the canvas's,
    // and the negative offset then moves it inwards. 24 units are 16 pixels, so the right edge is
    // at 624 and the top at 16.
    rect.anchor_min = rect.anchor_max = rect.pivot = {1, 1};
    rect.offset = {-24, -24};
    rect.size = {96, 54};
    EXPECT_EQ(at(560, 20), red);
    EXPECT_EQ(at(622, 50), red);
    EXPECT_EQ(at(554, 20), background);
    EXPECT_EQ(at(560, 54), background);
    EXPECT_EQ(at(520, 280), background) << "the transform position no longer places it";

    engine::Object& label = app.world().create("label", &ui);
    auto& label_rect = label.add<engine::RectTransform>();
    label_rect.anchor_min = {0, 0};
    label_rect.anchor_max = {0.5f, 0};
    // Anchored and pivoted at the bottom left, the rectangle starts at the canvas's lower left
    // corner. Its 60 units are 40 pixels, which puts the middle of the text on row 340, and the 40
    // pixel wide block runs from x = 0 to 40.
    label_rect.pivot = {0, 0};
    label_rect.size = {0, 60};
    label_rect.text_align = engine::TextAlign::left;
    auto& text = label.add<engine::Text>();
    text.text = "abcd";
    text.font_size = 30;
    text.color = {0, 1, 0, 1};
    EXPECT_EQ(at(2, 340), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(38, 340), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(42, 340), background);
}

TEST(FrameCapture, ARunCanPutInItsOwnScreenSource) {
    engine::Application app(test::test_config());
    auto small = std::make_shared<platform::SoftwareUiFrame>(64, 36);
    // Replaces the source for this application only; later calls of `frame_capture(app)` return
    // the new one.
    platform::use_frame_capture(app, small);
    EXPECT_EQ(platform::frame_capture(app).capture(app).width, 64);
    EXPECT_THROW(platform::SoftwareUiFrame(0, 10), std::invalid_argument);
}

// As in the window: the top modal panel over a dimmed screen, a waiting one not drawn at all.
TEST_F(SoftwareFrame, TheTopModalPanelIsDrawnLastOverADimmedScreenAndAWaitingOneNotAtAll) {
    auto& menu = canvas("menu");
    image(menu, "play", {-300, 0, 0}, {1, 0, 0, 1});
    auto& popups = canvas("popups", 5);
    engine::Image& consent = image(popups, "consent", {0, 0, 0}, {0, 0, 1, 1});
    // The higher priority decides which panel is on top. The calendar is created later on the same
    // canvas and would otherwise cover this one.
    consent.object().add<engine::Modal>().priority = 20;
    engine::Image& calendar = image(popups, "calendar", {0, 0, 0}, {0, 1, 0, 1});
    // Twice the size, so the calendar would reach from 113 to 247 down, while the consent covers
    // only 147 to 213. Pixel (320, 130) therefore belongs to the calendar alone and shows whether
    // it was drawn.
    calendar.object().transform().set_local_scale({2, 2, 1});
    calendar.object().add<engine::Modal>().priority = 0;

    EXPECT_EQ(at(320, 180), blue) << "the consent, on top although the calendar comes later";
    // The backdrop leaves about 0.38 of each channel: 24 becomes 9, 28 becomes 11, and the
    // button's 255 becomes 97.
    EXPECT_EQ(at(320, 130), (Rgb{9, 9, 11})) << "where only the waiting calendar would be: the dimmed background";
    EXPECT_EQ(at(120, 180), (Rgb{97, 0, 0})) << "the menu's button, dimmed under the backdrop";
    // With the consent inactive, the waiting panel becomes the top one in the next capture and is
    // drawn at full brightness over the backdrop.
    consent.object().set_active(false);
    EXPECT_EQ(at(320, 130), (Rgb{0, 255, 0})) << "the calendar's turn";
}

} // namespace

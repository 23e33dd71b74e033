// The native-ad panel: a still picture that changes app every 10 s of game time and stays
// shown between draws, with pictures deleted meanwhile fetched at the next cycle.
#include "promo/native_ads_handler.hpp"

#include "engine/ui/image.hpp"
#include "platform/sample_art.hpp"
#include "promo/native_ads_utils.hpp"
#include "promo_panel_fixture.hpp"

#include <set>

namespace {

// App i's picture is (8 + i) pixels wide, so the shown sprite tells which app it belongs to.
test::Bytes picture_of(int index, int height = 4) {
    // The index sets the width and the height tells two files of one app apart: picture_of(1) is 9
    // by 4 pixels and picture_of(1, 6) is 9 by 6.
    return *platform::make_sample_picture_png(8 + index, height, static_cast<std::uint32_t>(index + 1));
}

// The panel is instantiated while the fixture is being built, but its start steps run in the first
// frame. A test therefore writes its files and changes promo_config() before it calls start() or
// step().
class NativePanelTest : public test::PromoPanelTest {
protected:
    // Members are initialised in declaration order and each reference below is reached through an
    // earlier one, so these lines can't be reordered freely.
    engine::Object& panel = app.scenes().instantiate("promo_native_panel");
    NativeAdsHandler& handler = *panel.get<NativeAdsHandler>();
    engine::Object& picture = panel.transform().find("NativePromoImage")->object();
    engine::Image& image = *picture.get<engine::Image>();
    engine::Button& button = *picture.transform().find("NativePromoPlayBtn")->object().get<engine::Button>();

    // Puts the same version 1 descriptor in the cache and on the site, so the site has nothing
    // newer to offer. Call it before the first frame.
    void cache(int apps) {
        const std::string text = descriptor(1, apps, ".png");
        site.write("native.json", text);
        data.write("Velmora_NativeAds.json", text);
        for (int i = 0; i < apps; ++i) {
            data.write("NativeAds_" + std::to_string(i) + ".png", picture_of(i));
            // Taller on the site, so a fetched file can be told from a cached one.
            site.write(std::to_string(i) + ".png", picture_of(i, 6));
        }
    }
    // Gives 0 when no sprite is set, which can't equal an expected width because those begin at 8.
    int shown_width() const { return image.runtime_sprite ? image.runtime_sprite->rect.width : 0; }
};

TEST_F(NativePanelTest, DrawsAnAppAtOnceAndAnotherEveryTenSecondsWithThePictureStayingShown) {
    cache(3);
    start();
    ASSERT_TRUE(picture.active_self());
    EXPECT_EQ(shown_width(), 8 + handler.randomNumberofApps);
    EXPECT_FLOAT_EQ(image.runtime_sprite->pixels_per_unit, 40.0f);
    EXPECT_EQ(link_of(button), "https://play.google.com/store/apps/details?id=" + handler.id);
    EXPECT_EQ(handler.id, "com.example.app" + std::to_string(handler.randomNumberofApps));

    // Kept alive, so that a new sprite can never reuse an old one's address.
    std::set<std::shared_ptr<const engine::Sprite>> sprites{image.runtime_sprite};
    // With frames of 0.25 s this makes 140 steps. It passes the changes at 10, 20 and 30 s and
    // stops short of the one at 40 s.
    while (app.time().time() < started + 35.0) {
        step();
        ASSERT_TRUE(picture.active_self()) << "hidden at " << app.time().time() << " s";
        sprites.insert(image.runtime_sprite);
        EXPECT_EQ(shown_width(), 8 + handler.randomNumberofApps);
    }
    // The set compares pointers, not pictures. Four sprites from three apps means that an app was
    // drawn more than once and still got a new sprite.
    EXPECT_EQ(sprites.size(), 4u) << "a new sprite at start and at 10, 20 and 30 s";
    // Four draws have bound the button by now, so a count of one shows that each draw replaces the
    // earlier action instead of adding to it.
    EXPECT_EQ(button.listener_count(), 1u);
    EXPECT_EQ(count_lines("NativeAds: WWW error"), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(test::read_bytes(data.path() / ("NativeAds_" + std::to_string(i) + ".png")), picture_of(i)) << "nothing was fetched";
}

TEST_F(NativePanelTest, APauseHoldsTheRotation) {
    cache(3);
    start();
    const std::shared_ptr<const engine::Sprite> first = image.runtime_sprite;
    run_to_after_start(5.0);
    app.time().set_time_scale(0);
    // Counts frames, since run_to_after_start() waits for game time and would never return at
    // scale 0. The 200 frames pass 50 s of unscaled time, five full cycles.
    step(200);
    EXPECT_EQ(image.runtime_sprite, first);
    app.time().set_time_scale(1);
    // At 0.25 s a frame this is the last frame before the 10 s mark, so a change that came early
    // because of the pause would be caught.
    run_to_after_start(9.75);
    EXPECT_EQ(image.runtime_sprite, first);
    run_to_after_start(10.0);
    // Holding `first` keeps the old sprite alive, so the comparison holds even if the same app is
    // drawn again.
    EXPECT_NE(image.runtime_sprite, first);
}

TEST_F(NativePanelTest, APictureDeletedWhileItRotatesIsFetchedAtTheNextCycle) {
    cache(3);
    start();
    std::filesystem::remove(data.path() / "NativeAds_1.png");
    run_to_after_start(9.75);
    // The deletion goes unnoticed until the cycle ends; nothing watches the folder in between.
    EXPECT_FALSE(std::filesystem::exists(data.path() / "NativeAds_1.png"));
    run_to_after_start(10.0);
    step(2); // a file address answers at the next poll of the transfers
    // A height of 6 proves that the file came from the site. The other two keep height 4, so only
    // the missing picture was fetched, whichever app was drawn.
    EXPECT_EQ(test::read_bytes(data.path() / "NativeAds_1.png"), picture_of(1, 6));
    EXPECT_EQ(test::read_bytes(data.path() / "NativeAds_0.png"), picture_of(0));
    EXPECT_EQ(test::read_bytes(data.path() / "NativeAds_2.png"), picture_of(2));
}

TEST_F(NativePanelTest, PromotionSwitchedOffKeepsThePictureHiddenAndTouchesNothing) {
    site.write("native.json", descriptor(1, 2, ".png"));
    promo::promo_config().showAds = false;
    promo::promo_config().TestingInEditor = false;
    // Logging is on so that the zero count of data path lines can't be put down to a quiet
    // handler.
    handler.logOn = true;
    step(4);
    EXPECT_TRUE(panel.active_self());
    EXPECT_FALSE(picture.active_self());
    EXPECT_FALSE(NativeAdsUtils::ConfigFileExists());
    EXPECT_EQ(count_lines("NativeAds: data path: "), 0);
}

TEST_F(NativePanelTest, WithoutACacheTheFirstDownloadFillsThePanel) {
    site.write("native.json", descriptor(1, 2, ".png"));
    for (int i = 0; i < 2; ++i)
        site.write(std::to_string(i) + ".png", picture_of(i));
    // Three frames are only 0.75 s of game time, so the panel has to fill as soon as the downloads
    // end and not at the next 10 s cycle.
    step(3);
    ASSERT_TRUE(picture.active_self());
    EXPECT_EQ(test::read_file_text(data.path() / "Velmora_NativeAds.json"), descriptor(1, 2, ".png"));
    EXPECT_EQ(shown_width(), 8 + handler.randomNumberofApps);
}

TEST_F(NativePanelTest, ASplashInstanceThatStoredTheDescriptorFirstStillLetsThePanelFill) {
    // Both instances live in one application and share its persistent folder, so the descriptor
    // can already be on disk when the panel's own download is handled.
    engine::Object& splash = app.scenes().instantiate("promo_splash");
    site.write("native.json", descriptor(1, 2, ".png"));
    for (int i = 0; i < 2; ++i)
        site.write(std::to_string(i) + ".png", picture_of(i));
    step(4);
    EXPECT_TRUE(splash.active_self());
    ASSERT_TRUE(picture.active_self());
    EXPECT_EQ(shown_width(), 8 + handler.randomNumberofApps);
}

} // namespace

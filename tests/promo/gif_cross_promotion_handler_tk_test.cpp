// The animated promotion panel: its 30-second rotation on game time, the load flag that
// refuses overlapping loads, damaged animations, and the two self-hiding panels.
#include "promo/gif_cross_promotion_handler_tk.hpp"

#include "engine/ui/image.hpp"
#include "platform/gif_bytes.hpp"
#include "platform/gif_player.hpp"
#include "platform/sample_art.hpp"
#include "promo/gif_cross_promotion_utils_tk.hpp"
#include "promo/load_screen_with_native_ad_tk.hpp"
#include "promo/more_games_for_cross_promo_tk.hpp"
#include "promo_panel_fixture.hpp"

#include <set>

namespace {

// App i's animation is (4 + i) pixels wide, so the shown frame tells which app it belongs to.
test::Bytes animation(int index, int frames) {
    // The frame count is left to the caller, so two animations of the same app can differ in their
    // bytes while keeping the width that identifies the app.
    return *platform::make_sample_animation_gif(4 + index, 4, frames, static_cast<std::uint32_t>(index + 1));
}

class GifPanelTest : public test::PromoPanelTest {
protected:
    // Members are initialised in the order they are declared, and each one here is looked up
    // through an earlier one, so the panel must come first. The lookups are dereferenced at once,
    // so the scene must contain these objects and components.
    engine::Object& panel = app.scenes().instantiate("promo_gif_panel");
    GifCrossPromotionHandler_TK& handler = *panel.get<GifCrossPromotionHandler_TK>();
    engine::Object& picture = panel.transform().find("GifPromoImage")->object();
    platform::GifPlayer& player = *picture.get<platform::GifPlayer>();
    engine::Image& image = *picture.get<engine::Image>();
    engine::Button& button = *picture.transform().find("GifPromoPlayBtn")->object().get<engine::Button>();

    // A cache of the animated kind with `apps` apps and every animation present; the site
    // holds the same descriptor, so the update check finds nothing newer.
    void cache(int apps, int frames = 4) {
        const std::string text = descriptor(1, apps, ".gif");
        site.write("gif.json", text);
        data.write("Velmora_GifData.json", text);
        for (int i = 0; i < apps; ++i) {
            data.write("NativeGifAds_" + std::to_string(i) + ".gif", animation(i, frames));
            site.write(std::to_string(i) + ".gif", animation(i, frames));
        }
    }
    int shown_width() const { return image.runtime_sprite ? image.runtime_sprite->rect.width : 0; }
    std::string store_link(int index) const {
        return "https://play.google.com/store/apps/details?id=com.example.app" + std::to_string(index);
    }
};

TEST_F(GifPanelTest, RotatesEveryThirtySecondsHidingThePictureUntilTheNextAnimationHasLoaded) {
    cache(3);
    // One composed frame per engine frame: a 4-frame animation takes a few frames to load.
    player.decode_pixels_per_frame = 1;
    start();
    EXPECT_FALSE(picture.active_self()) << "hidden while the first animation loads";
    EXPECT_TRUE(handler.m_mutex);
    // Five frames cover the four that the animation needs at one composed frame each.
    step(5);
    ASSERT_TRUE(picture.active_self());
    EXPECT_FALSE(handler.m_mutex);
    // The app is drawn at random, so the test reads the drawn index and checks that picture and
    // link both agree with it.
    EXPECT_EQ(shown_width(), 4 + handler.randomNumberofApps);
    EXPECT_EQ(link_of(button), store_link(handler.randomNumberofApps));
    EXPECT_EQ(button.listener_count(), 1u);
    EXPECT_EQ(count_lines("NativeAds: WWW error"), 0) << "every animation was cached";

    // Frames last 0.25 s, so 29.75 is the last one before the 30 s tick. Each load writes one
    // "Image Path" line, which makes the line count a count of loads.
    run_to_after_start(29.75);
    EXPECT_TRUE(picture.active_self());
    EXPECT_EQ(count_lines("Image Path "), 1);
    run_to_after_start(30.0);
    EXPECT_FALSE(picture.active_self()) << "the 30 s tick hides the picture";
    EXPECT_EQ(count_lines("Image Path "), 2);
    step(5);
    EXPECT_TRUE(picture.active_self());
    // The second draw may pick the same app again, so nothing here requires the picture to change.
    EXPECT_EQ(shown_width(), 4 + handler.randomNumberofApps);
    EXPECT_EQ(button.listener_count(), 1u) << "the rebinding replaces the earlier store action";
}

TEST_F(GifPanelTest, APauseHoldsTheRotation) {
    cache(3);
    start();
    run_to_after_start(10.0);
    app.time().set_time_scale(0);
    // At time scale 0 these 400 frames add no game time, so the rotation stays at 10 s although
    // more than three periods pass in real time.
    step(400); // 100 s of real time
    EXPECT_EQ(count_lines("Image Path "), 1);
    EXPECT_TRUE(picture.active_self());
    app.time().set_time_scale(1);
    // After the pause the remaining time is still owed: no tick at 29.75 s of game time, and one
    // at 30.0.
    run_to_after_start(29.75);
    EXPECT_EQ(count_lines("Image Path "), 1);
    run_to_after_start(30.0);
    EXPECT_EQ(count_lines("Image Path "), 2);
}

TEST_F(GifPanelTest, AnOverlappingLoadIsRefusedWhileTheButtonFollowsTheNewlyDrawnApp) {
    // 150 frames at one a frame of 0.25 s: the first load is still running at the 30 s tick.
    cache(3, 150);
    player.decode_pixels_per_frame = 1;
    // Seeded before start(), because the first app is drawn there.
    app.random().seed(3);
    start();
    const int first = handler.randomNumberofApps;
    run_to_after_start(30.0);
    const int second = handler.randomNumberofApps;
    ASSERT_NE(first, second) << "the seed is chosen so that the two draws differ";
    EXPECT_TRUE(handler.m_mutex);
    EXPECT_EQ(count_lines("Image Path "), 2) << "the refused load still writes its line";
    EXPECT_FALSE(picture.active_self());
    // The button is bound to the new draw even though its load was refused.
    EXPECT_EQ(link_of(button), store_link(second));

    // The first load needs 150 * 0.25 = 37.5 s, so it is still running at the 30 s tick and
    // finished by 40 s, well before the next tick.
    run_to_after_start(40.0);
    EXPECT_FALSE(handler.m_mutex);
    ASSERT_TRUE(picture.active_self());
    EXPECT_EQ(shown_width(), 4 + first) << "the earlier app's animation is what finished loading";
    EXPECT_EQ(link_of(button), store_link(second));
}

TEST_F(GifPanelTest, AGifDeletedWhileTheRotationRunsIsFetchedAtTheNextCycle) {
    cache(3);
    // The site's animations differ from the cached ones, so a fetched file can be told apart.
    for (int i = 0; i < 3; ++i)
        site.write(std::to_string(i) + ".gif", animation(i, 6));
    start();
    // Deleted after the start, when the panel has already found its files complete, so only a
    // later check can notice the loss.
    std::filesystem::remove(data.path() / "NativeGifAds_2.gif");
    run_to_after_start(29.75);
    // Nothing looks at the files between ticks, so the gap stays until the next one.
    EXPECT_FALSE(std::filesystem::exists(data.path() / "NativeGifAds_2.gif"));
    run_to_after_start(30.0);
    step(2); // a file address answers at the next poll of the transfers
    // Six frames mark the site's version and four the cached one, so equal bytes show where each
    // file came from.
    EXPECT_EQ(test::read_bytes(data.path() / "NativeGifAds_2.gif"), animation(2, 6));
    EXPECT_EQ(test::read_bytes(data.path() / "NativeGifAds_0.gif"), animation(0, 4)) << "present files are not fetched again";
    EXPECT_EQ(test::read_bytes(data.path() / "NativeGifAds_1.gif"), animation(1, 4));
}

TEST_F(GifPanelTest, PromotionSwitchedOffHidesTheWholePanelAndTouchesNothing) {
    const std::string text = descriptor(1, 2, ".gif");
    site.write("gif.json", text);
    // Both flags are turned off before the first frame, since either one being on could let the
    // panel run.
    promo::promo_config().showAds = false;
    promo::promo_config().TestingInEditor = false;
    handler.logOn = true;
    step(4);
    EXPECT_FALSE(panel.active_self());
    // The site does hold a descriptor, so a missing cache file shows that none was fetched.
    EXPECT_FALSE(GifCrossPromotionUtils_TK::ConfigFileExists());
    // logOn is set, so the line would have been written had the panel gone on to work.
    EXPECT_EQ(count_lines("NativeAds: data path: "), 0);
}

TEST_F(GifPanelTest, TestingInEditorRunsThePanelWhateverTheRemoteFlagSays) {
    cache(2);
    promo::promo_config().showAds = false;
    promo::promo_config().TestingInEditor = true;
    handler.logOn = true;
    // A cached animation and the player's normal decoding speed make two frames enough to show the
    // picture.
    step(2);
    EXPECT_TRUE(picture.active_self());
    EXPECT_TRUE(logged("NativeAds: data path: " + GifCrossPromotionUtils_TK::GetSettingsFilePath()));
}

TEST_F(GifPanelTest, ADamagedAnimationLogsThePlayersErrorAndThePanelKeepsWorking) {
    const std::vector<test::GifBytes::Rgb> colours = {{0, 0, 0}, {255, 0, 0}};
    const struct {
        const char* damage;
        test::Bytes bytes;
    } cases[] = {
        {"a zero-height frame", test::GifBytes(4, 4, colours).image(0, 0, 4, 0, {}).trailer().bytes},
        {"a frame outside the logical screen", test::GifBytes(4, 4, colours).image(2, 2, 4, 4, test::Bytes(16, 1)).trailer().bytes},
        {"colour indices past the map", test::GifBytes(4, 4, colours).image(0, 0, 4, 4, test::Bytes(16, 7), 3).trailer().bytes},
        {"a truncated LZW stream",
         [&] {
             auto bytes = test::GifBytes(4, 4, colours).image(0, 0, 4, 4, test::Bytes(16, 1)).bytes;
             bytes.resize(bytes.size() - 6);
             return bytes;
         }()},
        {"a 65535 x 65535 screen", test::GifBytes(65535, 65535, colours).image(0, 0, 1, 1, test::Bytes(1, 1)).trailer().bytes},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        test::TempFolder folder;
        const std::string path = folder.write("NativeGifAds_0.gif", c.bytes).string();
        lines.clear();
        handler.LoadGifImage(path);
        step();
        EXPECT_EQ(count_lines("GifPlayer: cannot play " + path + ": "), 1);
        EXPECT_FALSE(handler.m_mutex) << "a failed load must not block the next one";
        EXPECT_TRUE(picture.active_self()) << "the picture is shown with whatever the player shows";
    }
    // A good animation still plays after all of them.
    cache(1);
    handler.LoadGifImage((data.path() / "NativeGifAds_0.gif").string());
    step();
    EXPECT_EQ(shown_width(), 4);
}

TEST_F(GifPanelTest, AnEmptyPathStillLogsItsLineAndLoadsNothing) {
    start(); // no cache: nothing drawn
    handler.LoadGifImage("");
    EXPECT_TRUE(logged("Image Path "));
    // The load flag must not be left set, or it would refuse the next real load.
    EXPECT_FALSE(handler.m_mutex);
    step();
    EXPECT_FALSE(picture.active_self());
    EXPECT_FALSE(player.loaded());
}

TEST(GifPanelWithoutPlayer, StillLogsTheImagePathAndShowsNothing) {
    std::vector<std::string> lines;
    engine::ApplicationConfig config = test::test_config();
    config.log_sink = [&](engine::LogType, const std::string& line) { lines.push_back(line); };
    engine::Application app(config);
    engine::Object& panel = app.world().create("panel");
    engine::Object& picture = app.world().create("PromoImage", &panel);
    // Switched off beforehand, so the last check shows that the load did not switch it on.
    picture.set_active(false);
    auto& handler = panel.add<GifCrossPromotionHandler_TK>();
    // No scene fills this reference here, so it is set by hand. The picture has no GifPlayer,
    // which is the situation under test.
    handler.PromoImage = picture;
    handler.LoadGifImage("/nowhere/NativeGifAds_0.gif");
    app.frame(0.25);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Image Path /nowhere/NativeGifAds_0.gif"), lines.end());
    EXPECT_FALSE(handler.m_mutex);
    EXPECT_FALSE(picture.active_self());
}

// A typed suite: the test below is compiled and run once for each panel type, since both must
// behave alike.
template <class Panel> class SelfHidingPanel : public ::testing::Test {};
using SelfHidingPanelTypes = ::testing::Types<LoadScreenWithNativeAd_TK, MoreGamesForCrossPromo_TK>;
TYPED_TEST_SUITE(SelfHidingPanel, SelfHidingPanelTypes);

TYPED_TEST(SelfHidingPanel, HidesItsOwnObjectWhenTheSceneStarts) {
    engine::Application app(test::test_config());
    engine::Object& window = app.world().create("window");
    engine::Object& child = app.world().create("child", &window);
    window.add<TypeParam>();
    ASSERT_TRUE(window.active_self());
    // The first frame starts the component. Before it the window is still active, as checked
    // above.
    app.frame(0.1);
    EXPECT_FALSE(window.active_self());
    // active_self() reads the child's own flag, which stays on although its parent is now off.
    EXPECT_TRUE(child.active_self()) << "only the window itself is switched off";
}

} // namespace

// The still-picture promotion page on a tiny scene, against a promotion site on 127.0.0.1:
// filling from the cache, the one update check, refreshes, the splash instance, and bad input.
#include "promo/self_cross_promotion_handler.hpp"

#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "promo/promo_config.hpp"
#include "promo/self_cross_promo_utils.hpp"
#include "promo_site.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The handler appends the percent-encoded package id to this prefix.
const std::string store_page = "https://play.google.com/store/apps/details?id=";

// A picture cached by an earlier run: (30 + i) pixels wide, unlike the served ones.
std::string cached_png(int index) {
    // With the indices used here cached pictures are 30 to 35 pixels wide and served ones 8 to 13,
    // so a width tells both the source and the app.
    const auto bytes = *platform::make_sample_picture_png(30 + index, 4, static_cast<std::uint32_t>(100 + index));
    return std::string(bytes.begin(), bytes.end());
}

// Plain pointers into the application's world, which owns the objects; a Page must not be used
// after that application is gone.
struct Page {
    engine::Object* picture = nullptr;
    engine::Button* play = nullptr;
    engine::Button* ok = nullptr;
    SelfCrossPromotionHandler* handler = nullptr;

    // The image keeps ownership, so the pointer is good only until the handler sets another
    // sprite. Ask again after running frames.
    const engine::Sprite* sprite() const { return picture->get<engine::Image>()->runtime_sprite.get(); }
};

class SelfCrossPromotionTest : public ::testing::Test {
protected:
    // Declared first so it stops last, after the application has closed its connections.
    test::PromoSite site;
    // Must stay above `run`, whose constructor reads this folder's path.
    test::TempFolder data;
    test::PromoApp run{data};

    SelfCrossPromotionTest() {
        // The configuration is shared by the whole process, so the switches that a test may have
        // changed are set again for each test.
        promo::PromoConfig& config = promo::promo_config();
        config.loadingScreenLink = site.url("/page.json");
        config.showAds = true;
        config.TestingInEditor = false;
    }

    // Builds the smallest scene the handler needs. The handler starts in the next frame, so
    // filling its fields after add() is early enough, and the cache has to be written before that
    // frame too.
    Page make_page(bool splash = false, bool logOn = true, bool picture_active = true) {
        engine::World& world = run.app().world();
        Page page;
        page.picture = &world.create("PromoImage");
        page.picture->add<engine::Image>();
        page.picture->set_active(picture_active);
        page.play = &world.create("PlayBtn").add<engine::Button>();
        page.ok = &world.create("OkBtn").add<engine::Button>();
        page.handler = &world.create("SelfCrossPromotion").add<SelfCrossPromotionHandler>();
        page.handler->SplashLoadCrossPromotion = splash;
        page.handler->logOn = logOn;
        page.handler->PromoImage = *page.picture;
        page.handler->PlayBtn = page.play->object();
        page.handler->OkBtn = page.ok->object();
        return page;
    }

    fs::path descriptor_file() const { return data.path() / "Velmora_SelfCrossPromo.json"; }
    fs::path picture_file(int index) const { return data.path() / ("SelfCrossPromo_" + std::to_string(index) + ".png"); }

    // The cache an earlier run left: a descriptor and the listed pictures.
    void cache(const std::string& descriptor, const std::vector<int>& pictures) {
        data.write(descriptor_file().filename().string(), descriptor);
        for (const int i : pictures)
            data.write(picture_file(i).filename().string(), cached_png(i));
    }

    // Every file of the cache folder with its bytes.
    std::map<std::string, std::string> cache_contents() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(data.path()))
            files[entry.path().filename().string()] = test::read_text(entry.path());
        return files;
    }

    std::vector<std::string> clicked_links(Page& page) {
        // Forgets earlier presses. The result then holds the play link followed by the ok link,
        // and a button without an action simply leaves its entry out.
        run.opener().clear();
        page.play->click();
        page.ok->click();
        return run.opener().links();
    }
};

TEST_F(SelfCrossPromotionTest, ACachedPageShowsBeforeAnyDownloadThenChecksForUpdatesOncePerProcess) {
    cache(site.descriptor(3, 3), {0, 1, 2});
    site.serve("/page.json", site.descriptor(3, 3));
    Page page = make_page();

    // A single frame, so that the checks below see the page before the update check has been
    // worked through.
    run.frame();
    EXPECT_TRUE(page.picture->active_self()) << "the page is filled from the cache in its first frame";
    const int drawn = page.handler->randomNumberofApps;
    // The draw is random, so the test checks its range and derives every expected value from it: a
    // draw of 2 means width 32 and "com.example.app2".
    ASSERT_GE(drawn, 0);
    ASSERT_LT(drawn, 3);
    ASSERT_NE(page.sprite(), nullptr);
    EXPECT_EQ(page.sprite()->rect.width, 30 + drawn) << "the cached picture of the drawn app";
    EXPECT_EQ(page.sprite()->pixels_per_unit, 40.0f);
    EXPECT_EQ(page.handler->id, "com.example.app" + std::to_string(drawn));
    const std::string link = store_page + "com.example.app" + std::to_string(drawn);
    EXPECT_EQ(clicked_links(page), (std::vector<std::string>{link, link}));

    ASSERT_TRUE(run.settle());
    // Just the descriptor is requested. All three pictures are cached and the served version
    // equals the cached 3, so nothing else is needed.
    EXPECT_EQ(site.requests(), std::vector<std::string>{"/page.json"});
    EXPECT_TRUE(run.logged("SelfCrossPromo: Downloaded version is not new."));

    // Another page in the same run fills from the cache and makes no second check.
    make_page();
    // The mark that the check was made belongs to one application run: the looping tests below
    // build a new PromoApp for each case and see a new check each time.
    ASSERT_TRUE(run.settle());
    EXPECT_EQ(site.requests(), std::vector<std::string>{"/page.json"});
}

TEST_F(SelfCrossPromotionTest, ADeletedPictureIsDownloadedAloneBeforeThePageShows) {
    cache(site.descriptor(3, 3), {0, 2});
    site.serve("/page.json", site.descriptor(3, 3));
    Page page = make_page();
    ASSERT_TRUE(run.settle());
    // The order matters: the missing picture is fetched to complete the cached page first, and the
    // update check follows.
    EXPECT_EQ(site.requests(), (std::vector<std::string>{"/img/1.png", "/page.json"}));
    EXPECT_EQ(test::read_text(picture_file(1)), test::served_png(1));
    // Still the cached bytes, so one missing picture doesn't cause the others to be fetched again.
    EXPECT_EQ(test::read_text(picture_file(0)), cached_png(0));
    EXPECT_TRUE(page.picture->active_self());
}

TEST_F(SelfCrossPromotionTest, ANewerDescriptorDropsStalePicturesRefetchesTheRestAndRebindsOnce) {
    cache(site.descriptor(4, 6), {0, 1, 2, 3, 4, 5});
    // Odd spacing: the file must hold the text as received, not a re-serialised copy.
    const std::string newer = "  " + site.descriptor(5, 4) + "\n\n";
    site.serve("/page.json", newer);
    Page page = make_page();
    ASSERT_TRUE(run.settle());

    EXPECT_EQ(site.requests(), (std::vector<std::string>{"/page.json", "/img/0.png", "/img/1.png", "/img/2.png", "/img/3.png"}))
        << "every picture again, and no second update check";
    EXPECT_EQ(test::read_text(descriptor_file()), newer);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(test::read_text(picture_file(i)), test::served_png(i)) << i;
    EXPECT_FALSE(fs::exists(picture_file(4)));
    EXPECT_FALSE(fs::exists(picture_file(5)));

    const int drawn = page.handler->randomNumberofApps;
    ASSERT_LT(drawn, 4);
    ASSERT_NE(page.sprite(), nullptr);
    EXPECT_EQ(page.sprite()->rect.width, 8 + drawn) << "the refreshed picture is shown";
    EXPECT_EQ(page.play->listener_count(), 1u);
    EXPECT_EQ(page.ok->listener_count(), 1u);
    const std::string link = store_page + "com.example.app" + std::to_string(drawn);
    EXPECT_EQ(clicked_links(page), (std::vector<std::string>{link, link}));
}

TEST_F(SelfCrossPromotionTest, ADescriptorThatIsNotNewerChangesNothingOnDisk) {
    struct Case {
        int version;
        bool logOn;
    };
    for (const Case c : {Case{4, true}, Case{3, true}, Case{4, false}}) {
        SCOPED_TRACE("version " + std::to_string(c.version) + (c.logOn ? ", logOn" : ""));
        test::TempFolder folder;
        test::PromoApp other(folder);
        promo::PromoConfig& config = promo::promo_config();
        config.loadingScreenLink = site.url("/older.json");
        site.serve("/older.json", site.descriptor(c.version, 1));
        folder.write("Velmora_SelfCrossPromo.json", site.descriptor(4, 3));
        for (int i = 0; i < 3; ++i)
            folder.write("SelfCrossPromo_" + std::to_string(i) + ".png", cached_png(i));
        std::map<std::string, fs::file_time_type> before;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            before[entry.path().filename().string()] = entry.last_write_time();

        auto& handler = other.app().world().create("SelfCrossPromotion").add<SelfCrossPromotionHandler>();
        handler.logOn = c.logOn;
        handler.PromoImage = other.app().world().create("PromoImage");
        handler.PromoImage->add<engine::Image>();
        handler.PlayBtn = other.app().world().create("PlayBtn");
        handler.PlayBtn->add<engine::Button>();
        handler.OkBtn = other.app().world().create("OkBtn");
        handler.OkBtn->add<engine::Button>();
        ASSERT_TRUE(other.settle());

        std::map<std::string, fs::file_time_type> after;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            after[entry.path().filename().string()] = entry.last_write_time();
        EXPECT_EQ(after, before);
        EXPECT_EQ(test::read_text(folder.path() / "Velmora_SelfCrossPromo.json"), site.descriptor(4, 3));
        EXPECT_EQ(other.logged("SelfCrossPromo: Downloaded version is not new."), c.logOn);
    }
}

TEST_F(SelfCrossPromotionTest, TheFirstDownloadStoresTheTextAndFetchesOnlyMissingPictures) {
    // Pictures 0 and 2 are left from an install whose descriptor is gone.
    for (const int i : {0, 2})
        data.write(picture_file(i).filename().string(), cached_png(i));
    const std::string text = site.descriptor(1, 3) + " ";
    site.serve("/page.json", text);
    Page page = make_page();
    ASSERT_TRUE(run.settle());
    EXPECT_EQ(site.requests(), (std::vector<std::string>{"/page.json", "/img/1.png"}));
    EXPECT_EQ(test::read_text(descriptor_file()), text);
    EXPECT_TRUE(run.logged("SelfCrossPromo: Descriptor downloaded"));
    EXPECT_TRUE(run.logged("SelfCrossPromo: First time file load"));
    EXPECT_TRUE(page.picture->active_self());
    EXPECT_TRUE(run.logged("SelfCrossPromo: data path: " + descriptor_file().string()));
}

TEST_F(SelfCrossPromotionTest, PromotionSwitchedOffReadsNoFileAndUsesNoNetwork) {
    struct Case {
        bool showAds;
        bool testing;
        bool shown;
    };
    // Either switch alone turns promotion on; the page stays hidden only when both are off.
    for (const Case c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}}) {
        SCOPED_TRACE(std::string("showAds ") + (c.showAds ? "on" : "off") + ", TestingInEditor " + (c.testing ? "on" : "off"));
        test::TempFolder folder;
        test::PromoApp other(folder);
        promo::PromoConfig& config = promo::promo_config();
        config.loadingScreenLink = site.url("/page.json");
        config.showAds = c.showAds;
        config.TestingInEditor = c.testing;
        site.serve("/page.json", site.descriptor(1, 1));
        // The cache is complete, so a hidden page can only come from the switches and not from
        // missing files.
        folder.write("Velmora_SelfCrossPromo.json", site.descriptor(1, 1));
        folder.write("SelfCrossPromo_0.png", cached_png(0));
        // The site is shared by all cases and its request list keeps growing, so each case counts
        // from here.
        const auto requests_before = site.requests().size();

        auto& world = other.app().world();
        auto& handler = world.create("SelfCrossPromotion").add<SelfCrossPromotionHandler>();
        handler.logOn = true;
        handler.PromoImage = world.create("PromoImage");
        handler.PromoImage->add<engine::Image>();
        handler.PlayBtn = world.create("PlayBtn");
        handler.PlayBtn->add<engine::Button>();
        handler.OkBtn = world.create("OkBtn");
        handler.OkBtn->add<engine::Button>();
        ASSERT_TRUE(other.settle());

        EXPECT_EQ(handler.PromoImage->active_self(), c.shown);
        // One request is the update check; the only picture is cached already.
        EXPECT_EQ(site.requests().size() - requests_before, c.shown ? 1u : 0u);
        EXPECT_EQ(other.logged_starting("SelfCrossPromo: "), c.shown) << "no data path line, nothing read";
    }
}

TEST_F(SelfCrossPromotionTest, TheSplashInstanceFillsTheCacheAndNeverTouchesThePicture) {
    // Runs with both starting states, because a handler that hid or showed the picture would go
    // unnoticed in one of them.
    for (const bool picture_active : {true, false}) {
        SCOPED_TRACE(picture_active ? "picture shown" : "picture hidden");
        test::TempFolder folder;
        test::PromoApp other(folder);
        promo::promo_config().loadingScreenLink = site.url("/splash.json");
        site.serve("/splash.json", site.descriptor(1, 2));

        auto& world = other.app().world();
        auto& picture = world.create("PromoImage");
        picture.add<engine::Image>();
        picture.set_active(picture_active);
        auto& play = world.create("PlayBtn").add<engine::Button>();
        auto& ok = world.create("OkBtn").add<engine::Button>();
        auto& handler = world.create("SplashCrossPromotion").add<SelfCrossPromotionHandler>();
        handler.SplashLoadCrossPromotion = true;
        handler.PromoImage = picture;
        handler.PlayBtn = play.object();
        handler.OkBtn = ok.object();
        ASSERT_TRUE(other.settle());

        EXPECT_EQ(picture.active_self(), picture_active);
        EXPECT_EQ(picture.get<engine::Image>()->runtime_sprite, nullptr);
        // No listener at all: the splash instance leaves the buttons alone as well as the picture.
        EXPECT_EQ(play.listener_count(), 0u);
        EXPECT_EQ(ok.listener_count(), 0u);
        // The cache is filled all the same, so a page that starts later can find the descriptor
        // and its pictures on disk.
        EXPECT_EQ(test::read_text(folder.path() / "Velmora_SelfCrossPromo.json"), site.descriptor(1, 2));
        EXPECT_EQ(test::read_text(folder.path() / "SelfCrossPromo_1.png"), test::served_png(1));
    }
}

TEST_F(SelfCrossPromotionTest, ABadDownloadedDescriptorLeavesTheCacheAsItWas) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"over the size limit", "{\"Version\": 9, \"pad\": \"" + std::string(300 * 1024, 'x') + "\"}", "SelfCrossPromo: WWW error: "},
        {"malformed", R"({"Version": 9, "AppsList-Android": [)", "SelfCrossPromo: Json parse error: "},
        {"nested 100000 deep", std::string(100000, '[') + std::string(100000, ']'), "SelfCrossPromo: Json parse error: "},
        {"version 1e1000", R"({"Version": 1e1000, "AppsList-Android": []})", "SelfCrossPromo: Json parse error: "},
        {"version \"12\"", R"({"Version": "12", "AppsList-Android": []})", "SelfCrossPromo: Json parse error: \"Version\""},
        {"numeric id", R"({"Version": 9, "AppsList-Android": [{"AppTitle": "T", "IconUrl": "u", "Id": 42}]})",
         "SelfCrossPromo: Json parse error: \"Id\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::PromoApp other(folder);
        promo::promo_config().loadingScreenLink = site.url("/bad.json");
        site.serve("/bad.json", c.text);
        folder.write("Velmora_SelfCrossPromo.json", site.descriptor(1, 2));
        for (int i = 0; i < 2; ++i)
            folder.write("SelfCrossPromo_" + std::to_string(i) + ".png", cached_png(i));
        const auto before = [&] {
            std::map<std::string, std::string> files;
            for (const auto& entry : fs::directory_iterator(folder.path()))
                files[entry.path().filename().string()] = test::read_text(entry.path());
            return files;
        };
        const auto cached = before();

        auto& world = other.app().world();
        auto& handler = world.create("SelfCrossPromotion").add<SelfCrossPromotionHandler>();
        handler.PromoImage = world.create("PromoImage");
        handler.PromoImage->add<engine::Image>();
        handler.PlayBtn = world.create("PlayBtn");
        handler.PlayBtn->add<engine::Button>();
        handler.OkBtn = world.create("OkBtn");
        handler.OkBtn->add<engine::Button>();
        ASSERT_TRUE(other.settle());

        EXPECT_TRUE(other.logged_starting(c.error));
        if (std::string(c.error).find("parse") != std::string::npos) {
            EXPECT_TRUE(other.logged("SelfCrossPromo: Error parsing downloaded descriptor file"));
        }
        EXPECT_EQ(before(), cached);
        EXPECT_TRUE(handler.PromoImage->active_self()) << "the page keeps what it shows";
    }
}

TEST_F(SelfCrossPromotionTest, AnUnreadableCacheLeavesThePageHiddenAndFetchesNothing) {
    // The text breaks off in the middle of the object, so the descriptor file exists but can't be
    // parsed.
    cache("{\"Version\": 2, ", {0});
    Page page = make_page();
    ASSERT_TRUE(run.settle());
    EXPECT_TRUE(run.logged_starting("SelfCrossPromo: Json parse error: "));
    // An exact match, so the spelling must stay the same as in the handler's message.
    EXPECT_TRUE(run.logged("SelfCrossPromo: desciptor is NULL"));
    // make_page() made the picture active, so it was the handler that hid it.
    EXPECT_FALSE(page.picture->active_self());
    // A cached descriptor that can't be read is not treated like an absent one: no first download
    // is started in its place.
    EXPECT_TRUE(site.requests().empty());
}

TEST_F(SelfCrossPromotionTest, FailedPictureDownloadsAreLoggedAndThePassGoesOn) {
    const std::string text = R"({"Version": 1, "AppsList-Android": [
        {"IconUrl": ")" + site.url("/img/missing.png") +
                             R"(", "Id": "com.example.gone"},
        {"IconUrl": ")" + site.url("/img/1.png") +
                             R"(", "Id": "com.example.app1"}]})";
    cache(text, {});
    site.serve("/page.json", text);
    make_page();
    ASSERT_TRUE(run.settle());
    EXPECT_TRUE(run.logged_starting("SelfCrossPromo: WWW error: GET " + site.url("/img/missing.png")));
    EXPECT_TRUE(run.logged("SelfCrossPromo: Failded to load image"));
    EXPECT_EQ(test::read_text(picture_file(1)), test::served_png(1));
    EXPECT_FALSE(fs::exists(picture_file(0)));
}

TEST_F(SelfCrossPromotionTest, WithoutInternetNothingIsRequestedAndMissingPicturesAreReported) {
    // Replaces the reachability check that the handler asks before it uses the network.
    promo::promo_config().internet_reachable = [] { return false; };
    cache(site.descriptor(1, 2), {0});
    // Version 2 would be accepted over the cached 1, so an unchanged descriptor shows that it was
    // never fetched.
    site.serve("/page.json", site.descriptor(2, 2));
    make_page();
    ASSERT_TRUE(run.settle());
    EXPECT_TRUE(site.requests().empty());
    // Picture 1 is missing and can't be downloaded; the handler reports it in the same words as a
    // failed transfer.
    EXPECT_TRUE(run.logged("SelfCrossPromo: Failded to load image"));
    EXPECT_EQ(test::read_text(descriptor_file()), site.descriptor(1, 2));
}

TEST_F(SelfCrossPromotionTest, TheStoreLinkCarriesThePackageIdPercentEncoded) {
    cache(R"({"Version": 1, "AppsList-Android": [{"IconUrl": "x", "Id": "com.example.odd&x=1 y/\u00fc#"}]})", {0});
    // The version isn't newer than the cached one, so the absent app list plays no part.
    site.serve("/page.json", "{\"Version\": 1}");
    Page page = make_page();
    ASSERT_TRUE(run.settle());
    // That character is two bytes in UTF-8 and becomes %C3%BC, while the dots stay as they are.
    // Left unencoded, "&" would start a new query parameter and "#" would cut the id short. Both
    // buttons open the same link.
    EXPECT_EQ(clicked_links(page), std::vector<std::string>(2, store_page + "com.example.odd%26x%3D1%20y%2F%C3%BC%23"));
}

} // namespace

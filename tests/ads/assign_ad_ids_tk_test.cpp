// The configuration object: designer values, then the saved store at start, then the remote
// refresh 3 s later when the remote counter is ahead; the seams it fills for the menus,
// the share button and the promotion panels.
#include "ad_fixture.hpp"

#include "game/ad_config_links.hpp"
#include "game/store_keys.hpp"
#include "platform/share_sheet.hpp"
#include "promo/promo_config.hpp"

namespace {

using test::AdKind;
using test::AdNetwork;
using test::AdScene;
namespace keys = store_keys;

// Tests here load the three layers a configuration draws on (designer fields, saved store, remote
// settings), build the object and step simulated time. The order matters: start reads the store at
// once, so saved keys and designer fields must be in place before the build, while remote values
// have to be there before the refresh compares counters. Results are read from the object's
// fields, from the store and from the calls the networks received. A value copied by the refresh
// lands in the store first and reaches most fields at a later start, so field and store are
// checked separately.
class AdConfiguration : public AdScene {
protected:
    engine::KeyValueStore& store() { return app.store(); }

    // Distinct from the remote values 10 to 14, so a stored number tells which layer it came from.
    void designer_sequences(AssignAdIds_TK& c) {
        c.pause_ads_sequence = 1;
        c.menu_ads_sequence = 2;
        c.selection_ads_sequence = 3;
        c.gameEnd_ads_sequence = 0;
        c.rewarded_ads_sequence = 2;
    }

    // A remote configuration that differs from the designer values in every key.
    void remote_configuration(int counter) {
        // The refresh copies nothing unless this number is greater than the saved counter, so a
        // test picks it relative to what it saved.
        remote("updateCounter", counter);
        remote("pause_ads_sequence", 10);
        remote("menu_ads_sequence", 11);
        remote("selection_ads_sequence", 12);
        remote("gameEnd_ads_sequence", 13);
        remote("rewarded_ads_sequence", 14);
        // 0 is hideBanner and, on the next line, 2 is Smart_Banner; both differ from the fixture's
        // defaults, so a copy is visible.
        remote("show_banner", 0);
        remote("banner_type", 2);
        remote("Show_CB", 1);
        remote("admobBanner", "remote-banner");
        remote("admobInterstial", "remote-interstitial");
        remote("admobRewarded", "remote-rewarded");
        remote("unityId", "remote-game");
        remote("LovinID", "remote-key");
    }

    // The fourteen copied keys as the store holds them, absent ones as "-".
    std::vector<std::string> saved_configuration() {
        // Eight integers come first, then five texts. The order must match nothing_saved and
        // remote_saved, which are compared element by element. The counter is left out and checked
        // on its own.
        std::vector<std::string> saved;
        // Asking has() first keeps an absent key apart from a stored 0 or empty text, which a
        // plain get could not tell from its fallback.
        for (const char* key : {"pause_ads_sequence", "menu_ads_sequence", "selection_ads_sequence", "gameEnd_ads_sequence",
                                "rewarded_ads_sequence", "show_banner", "banner_type", "Show_CB"})
            saved.push_back(store().has(key) ? std::to_string(store().get_int(key)) : "-");
        for (const char* key : {"admobBanner", "admobInterstial", "admobRewarded", "unityId", "LovinID"})
            saved.push_back(store().has(key) ? store().get_text(key) : "-");
        return saved;
    }

    const std::vector<std::string> nothing_saved{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"};
    const std::vector<std::string> remote_saved{
        "10",          "11",        "12", "13", "14", "0", "2", "1", "remote-banner", "remote-interstitial", "remote-rewarded",
        "remote-game", "remote-key"};
};

TEST_F(AdConfiguration, TheSavedLayerReplacesTheDesignerValuesAtStart) {
    // Each saved text names its own key, so a load that mixed up two keys would fail here. The
    // store is filled before build() because start reads it then.
    keys::admobBanner.set(store(), "saved-banner");
    keys::admobInterstial.set(store(), "saved-interstitial");
    keys::admobRewarded.set(store(), "saved-rewarded");
    keys::show_banner.set(store(), 0);
    keys::banner_type.set(store(), 2);
    keys::Show_CB.set(store(), 1);
    keys::unityId.set(store(), "saved-game");
    keys::LovinID.set(store(), "saved-key");
    AssignAdIds_TK& config = *build().config;

    EXPECT_EQ(config.admobBanner, "saved-banner");
    EXPECT_EQ(config.admobInterstial, "saved-interstitial");
    EXPECT_EQ(config.admobRewarded, "saved-rewarded");
    EXPECT_EQ(config.showBanner, ShowBannerEnum::hideBanner);
    EXPECT_EQ(config.bannerType, BannerType::Smart_Banner);
    EXPECT_TRUE(config.CB_Promotion);
    EXPECT_EQ(AssignAdIds_TK::_lovinid(app), "saved-key");
    EXPECT_EQ(config.LovinID, "designer-key") << "the saved key goes to _lovinid, the field stays";
    // Like LovinID, unityId keeps its designer value in the field; the saved id shows up in the
    // call to the network instead.
    EXPECT_EQ(config.unityId, "designer-game");
    // Comparing the whole list also proves that initialize ran exactly once, with the saved id and
    // not first with the designer one.
    EXPECT_EQ(call_details(AdNetwork::unity, "initialize"), std::vector<std::string>{"saved-game"});
    EXPECT_EQ(call_details(AdNetwork::applovin, "set_sdk_key"), std::vector<std::string>{"saved-key"});
}

TEST_F(AdConfiguration, WithNothingSavedTheDesignerValuesStandButChartboostStaysOff) {
    // The callback sets designer fields before start runs. CB_Promotion is set to true on purpose:
    // start must overwrite it with false when Show_CB is absent, while the two banner fields keep
    // their values.
    AssignAdIds_TK& config = *build([](AssignAdIds_TK& c) {
                                  c.CB_Promotion = true;
                                  c.bannerType = BannerType::Smart_Banner;
                                  c.showBanner = ShowBannerEnum::hideBanner;
                              }).config;
    EXPECT_EQ(config.admobBanner, "designer-banner");
    EXPECT_EQ(config.bannerType, BannerType::Smart_Banner);
    EXPECT_EQ(config.showBanner, ShowBannerEnum::hideBanner);
    EXPECT_FALSE(config.CB_Promotion) << "CB_Promotion comes from the saved \"Show_CB\" only";
    EXPECT_EQ(AssignAdIds_TK::_lovinid(app), "designer-key");
    EXPECT_EQ(call_details(AdNetwork::unity, "initialize"), std::vector<std::string>{"designer-game"});
}

TEST_F(AdConfiguration, TheRefreshCopiesOnlyWhenTheRemoteCounterIsAhead) {
    struct Case {
        int remote_counter;
        int saved_counter;
        bool copies;
    };
    // The comparison is strictly greater: 3 against 3 and 2 against 3 copy nothing, 5 against 3
    // does. With 0 and 0, a first run without a remote counter also leaves the store alone.
    for (const Case c : {Case{3, 3, false}, Case{2, 3, false}, Case{0, 0, false}, Case{5, 3, true}, Case{1, 0, true}}) {
        SCOPED_TRACE("remote " + std::to_string(c.remote_counter) + ", saved " + std::to_string(c.saved_counter));
        // A new Application per case keeps the store and the settings of one case out of the next.
        // config() here is the fixture's method; the local variable of that name further down
        // hides it from there on.
        engine::Application fresh(config());
        platform::json_remote_settings(fresh).load_text("{}", "test");
        keys::updateCounter.set(fresh.store(), c.saved_counter);
        auto& json = platform::json_remote_settings(fresh);
        json.set("updateCounter", c.remote_counter);
        json.set("menu_ads_sequence", 11);
        json.set("Show_CB", 1);
        AssignAdIds_TK& config = fresh.world().create("AdsManager").add<AssignAdIds_TK>();
        // Seventy frames must add up to more than the three second delay, or the copying cases
        // would end before the refresh.
        for (int i = 0; i < 70; ++i)
            fresh.frame(frame_seconds);
        // When nothing is copied the saved counter stays too: remote 2 with saved 3 leaves 3, it
        // is not lowered to 2.
        EXPECT_EQ(keys::updateCounter.get(fresh.store()), c.copies ? c.remote_counter : c.saved_counter);
        EXPECT_EQ(fresh.store().has("menu_ads_sequence"), c.copies);
        EXPECT_EQ(config.CB_Promotion, c.copies);
    }
}

TEST_F(AdConfiguration, ANewCounterWritesAllFourteenKeysOnceThreeSecondsAfterStart) {
    keys::updateCounter.set(store(), 3);
    remote_configuration(5);
    AssignAdIds_TK& config = *build().config;
    // 2.9 s and then 0.2 s more put the two checks on either side of the 3 s mark.
    run(2.9);
    EXPECT_EQ(saved_configuration(), nothing_saved);
    run(0.2);
    EXPECT_EQ(saved_configuration(), remote_saved);
    EXPECT_EQ(keys::updateCounter.get(store()), 5);
    EXPECT_TRUE(config.CB_Promotion) << "the Chartboost switch takes effect at once";
    EXPECT_EQ(config.admobBanner, "designer-banner") << "new ids take effect at the next start";
    // The store now holds show_banner 0, yet the field still shows the banner, because fields are
    // loaded from the store at start.
    EXPECT_EQ(config.showBanner, ShowBannerEnum::showBanner);

    // A second configuration object in the same run: same counter, other values.
    remote("menu_ads_sequence", 99);
    // The first refresh saved counter 5, so the second object compares 5 with 5 and copies
    // nothing: menu_ads_sequence stays 11 although the remote value is now 99.
    engine::Object& again = app.world().create("AdsManager2");
    again.add<AssignAdIds_TK>();
    run(3.5);
    EXPECT_EQ(saved_configuration(), remote_saved);
}

TEST_F(AdConfiguration, APauseHoldsTheRefresh) {
    remote("updateCounter", 1);
    build();
    // The delay counts scaled time. Five seconds at scale 0 do not advance it, and the wait
    // continues once the scale is back at 1.
    app.time().set_time_scale(0);
    run(5.0);
    EXPECT_EQ(keys::updateCounter.get(store()), 0);
    app.time().set_time_scale(1);
    run(3.0);
    EXPECT_EQ(keys::updateCounter.get(store()), 1);
}

TEST_F(AdConfiguration, KeysTheRemoteConfigurationLacksReturnToTheDesignerValues) {
    // This key is missing from the remote settings below, so the saved 3 must give way to the
    // designer's 1 rather than survive the refresh.
    keys::pause_ads_sequence.set(store(), 3);
    // What an earlier remote document saved; the start step takes these over.
    keys::admobRewarded.set(store(), "old-remote-rewarded");
    keys::admobBanner.set(store(), "old-remote-banner");
    keys::show_banner.set(store(), 0);
    keys::banner_type.set(store(), 2);
    remote("updateCounter", 1);
    remote("menu_ads_sequence", 2);
    AssignAdIds_TK& config = *build([&](AssignAdIds_TK& c) { designer_sequences(c); }).config;
    // Proves that start has overwritten the field. The refresh therefore cannot take its fallback
    // from the current field; it needs the designer value as it was before the load.
    ASSERT_EQ(config.admobRewarded, "old-remote-rewarded");
    run(3.1);
    // The fallback -1 is none of the expected values, so an absent key fails the check instead of
    // passing by chance.
    EXPECT_EQ(keys::menu_ads_sequence.get(store(), -1), 2);
    EXPECT_EQ(keys::pause_ads_sequence.get(store(), -1), 1);
    EXPECT_EQ(keys::selection_ads_sequence.get(store(), -1), 3);
    EXPECT_EQ(keys::rewarded_ads_sequence.get(store(), -1), 2);
    // Show_CB has no designer fallback: missing from the remote settings, it is stored as 0.
    EXPECT_EQ(keys::Show_CB.get(store()), 0);
    EXPECT_EQ(keys::unityId.get(store(), ""), "designer-game");
    EXPECT_EQ(keys::admobRewarded.get(store(), ""), "designer-rewarded") << "not the value an earlier document saved";
    EXPECT_EQ(keys::admobBanner.get(store(), ""), "designer-banner");
    EXPECT_EQ(keys::admobInterstial.get(store(), ""), "designer-interstitial");
    EXPECT_EQ(keys::show_banner.get(store(), -1), static_cast<int>(ShowBannerEnum::showBanner));
    EXPECT_EQ(keys::banner_type.get(store(), -1), static_cast<int>(BannerType::Simple_Banner));
    EXPECT_EQ(config.admobRewarded, "old-remote-rewarded") << "new ids take effect at the next start";
}

TEST_F(AdConfiguration, BannerTypeZeroIsStoredAsIsAndGivesTheSmartBanner) {
    remote("updateCounter", 1);
    remote("banner_type", 0);
    build();
    run(3.1);
    EXPECT_EQ(keys::banner_type.get(store(), -1), 0);

    // The next run starts from that store.
    remote("showAds", true);
    // The store is kept while the object goes, which stands for a restart. Remote and saved
    // counter are both 1 by now, so the second object loads the stored 0 and does not copy again.
    app.world().destroy(rig.config->object());
    run(0.1);
    build();
    // Compared as a number, since the point is that the raw 0 passes through the enum unchanged.
    EXPECT_EQ(static_cast<int>(rig.config->bannerType), 0);
    ASSERT_NE(IntitializeAdmobAds_TK::bannerView(app), nullptr);
    EXPECT_EQ(IntitializeAdmobAds_TK::bannerView(app)->size(), platform::ads::BannerSize::smart);
}

TEST_F(AdConfiguration, TheStorePageLinkEndsWithThePackageIdentifier) {
    // The identifier is part of the application's configuration, so it is changed in a copy before
    // a separate Application is made from it.
    engine::ApplicationConfig c = config();
    c.app_identifier = "a.b.c";
    engine::Application other(c);
    AssignAdIds_TK& config = other.world().create("AdsManager").add<AssignAdIds_TK>();
    other.frame(frame_seconds);
    EXPECT_TRUE(config.rates_us.ends_with("/store/apps/details?id=a.b.c")) << config.rates_us;
    EXPECT_EQ(config_links(other).rates_us, config.rates_us);
}

// The simulator cannot fail an initialisation, so this one network is a stand-in whose
// initialisation throws, as a broken SDK would.
class FailingUnityAds final : public platform::ads::UnityAds {
public:
    // The text of this exception is what the test later expects to find in the error report.
    void initialize(const std::string&) override { throw std::runtime_error("Unity Ads could not start"); }
    bool is_ready(std::string_view) const override { return false; }
    void show(std::string_view, std::function<void(platform::ads::ShowResult)>) override {}
};

TEST_F(AdConfiguration, AFailureInTheGuardedStartSkipsTheRestOfIt) {
    FailingUnityAds failing;
    // A copy of the simulator's set with one pointer swapped, so the other networks behave as
    // usual. It must be installed before the component is added, because start initialises the
    // networks.
    platform::ads::AdNetworks networks = sim().networks();
    networks.unity = &failing;
    platform::ads::use_ad_networks(app, networks);
    keys::admobBanner.set(store(), "saved-banner");
    keys::Show_CB.set(store(), 1);
    // 5 is ahead of the saved 0 and the test runs past 3 s, so a refresh that had been started
    // would have changed the counter.
    remote("updateCounter", 5);
    AssignAdIds_TK::adsCounter(app) = 4;

    AssignAdIds_TK& config = app.world().create("AdsManager").add<AssignAdIds_TK>();
    app.frame(frame_seconds);
    run(4.0);

    // The instance and the reset from 4 to 0 do not depend on the guarded part succeeding. The
    // links and the refresh come after the network call and are skipped.
    EXPECT_EQ(AssignAdIds_TK::instance(app), &config);
    EXPECT_EQ(AssignAdIds_TK::adsCounter(app), 0);
    EXPECT_EQ(config.admobBanner, "saved-banner") << "the loads before the failure stay";
    EXPECT_TRUE(config.CB_Promotion);
    EXPECT_EQ(config.rates_us, "");
    EXPECT_EQ(config_links(app).rates_us, "");
    EXPECT_EQ(keys::updateCounter.get(store()), 0) << "the refresh was never started";
    ASSERT_EQ(reporter->reports.size(), 1u);
    EXPECT_EQ(reporter->reports[0].exception, "Unity Ads could not start");
    EXPECT_EQ(reporter->reports[0].function, "function not set");
}

TEST_F(AdConfiguration, TheObjectSurvivesSceneLoadsAndEachNewCopyTakesOver) {
    build();
    AssignAdIds_TK* first = rig.config;
    // Looked up by name before the second object is made, as both are called AdsManager.
    app.world().unload_scene_objects();
    app.frame(frame_seconds);
    EXPECT_EQ(AssignAdIds_TK::instance(app), first);
    EXPECT_EQ(app.world().find("AdsManager"), &first->object());

    // A non-zero count makes the reset by the second copy visible.
    AssignAdIds_TK::adsCounter(app) = 3;
    AssignAdIds_TK& second = app.world().create("AdsManager").add<AssignAdIds_TK>();
    app.frame(frame_seconds);
    EXPECT_EQ(AssignAdIds_TK::instance(app), &second);
    EXPECT_EQ(AssignAdIds_TK::adsCounter(app), 0);
}

TEST_F(AdConfiguration, StartFillsTheLinksTheShareTextAndThePromotionSettings) {
    remote("showAds", true);
    build([](AssignAdIds_TK& c) {
        c.moreGames = "https://example.invalid/more";
        c.privacypolicy = "https://example.invalid/privacy";
        c.textToShare = "Beat my score";
        c.gifAdsDropboxLink = "file:///promo/gif.json";
        c.TestingInEditor = true;
    });
    EXPECT_EQ(config_links(app).moreGames, "https://example.invalid/more");
    EXPECT_EQ(config_links(app).privacypolicy, "https://example.invalid/privacy");
    EXPECT_EQ(platform::text_to_share(app), std::optional<std::string>("Beat my score"));

    promo::PromoConfig& promotion = app.class_wide<promo::PromoConfig>();
    EXPECT_EQ(promotion.gifAdsDropboxLink, "file:///promo/gif.json");
    // No native link was given in the callback. An empty designer link must not replace the
    // sample, whereas the gif link above does replace its own.
    EXPECT_TRUE(promotion.nativeAdsLink.starts_with("file://")) << "an empty link keeps the bundled sample";
    EXPECT_TRUE(promotion.TestingInEditor);
    EXPECT_TRUE(promotion.show_ads());
    // Changed after start without another build or frame, so a value cached at start would still
    // answer true.
    remote("showAds", false);
    EXPECT_FALSE(promotion.show_ads()) << "\"showAds\" is read live";
    EXPECT_TRUE(promotion.reachable());
    unreachable();
    EXPECT_FALSE(promotion.reachable());
}

} // namespace

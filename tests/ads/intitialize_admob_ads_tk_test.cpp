// The AdMob adapter: what it creates at start, banner sizes and operations, availability
// and reloads, and the rewarded video's outcome sent to the callback object.
#include "ad_fixture.hpp"

namespace {

using platform::ads::BannerSize;
using test::AdKind;
using test::AdNetwork;
using test::AdScene;

// Checks the AdMob adapter through a simulated network: calls on its timeline, log lines, toasts
// and messages to a callback object. Fill and behaviour are set on the simulation, build() starts
// the ad objects, and run() lets loads, shows and closes happen in simulated time. The current
// banner, the adapter instance and the callback object are looked up per app, so each world has
// its own. Marks separate the loads a test provokes from those made at start.
class AdmobAdapter : public AdScene {
protected:
    // Puts a new recorder's object into the callback slot, replacing whatever was there. Call it
    // before the outcome under test is delivered: for a failure of the load at start that means
    // before build(), for a reward any time before the video ends.
    test::MessageRecorder& callback_object(const std::string& name = "reward_button") {
        auto& recorder = app.world().create(name).add<test::MessageRecorder>();
        WatchRewardedVideoAd_TK::callBackObject(app) = recorder.object().ref();
        return recorder;
    }
};

TEST(AdmobBanner, TheBannerTypeChoosesTheSize) {
    struct Case {
        int banner_type;
        BannerSize size;
    };
    // Only 1 gives the standard size; 0 and 7, which have no size of their own, fall to smart just
    // like 2.
    for (const Case c :
         {Case{1, BannerSize::standard}, Case{2, BannerSize::smart}, Case{0, BannerSize::smart}, Case{7, BannerSize::smart}}) {
        SCOPED_TRACE("banner_type " + std::to_string(c.banner_type));
        test::AdWorld w;
        // Needed before build(), because the start makes no banner while showAds is off.
        w.remote("showAds", true);
        w.app.store().set_int("banner_type", c.banner_type);
        w.build([](AssignAdIds_TK& config) { config.adsPosition = platform::ads::AdPosition::BottomLeft; });
        const auto& banner = IntitializeAdmobAds_TK::bannerView(w.app);
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->size(), c.size);
        EXPECT_EQ(banner->position(), platform::ads::AdPosition::BottomLeft);
        EXPECT_EQ(banner->unit_id(), "designer-banner");
        EXPECT_TRUE(banner->visible()) << "shown at once, before it has loaded";
    }
}

TEST_F(AdmobAdapter, RequestingTwiceLeavesTwoBannersAndReachesOnlyTheSecond) {
    remote("showAds", true);
    build();
    // This copy keeps the first view within reach after the second request has moved the shared
    // reference on.
    const auto first = IntitializeAdmobAds_TK::bannerView(app);
    rig.admob->RequestBanner();
    const auto second = IntitializeAdmobAds_TK::bannerView(app);
    EXPECT_NE(first, second);
    EXPECT_EQ(calls(AdNetwork::admob, "banner.create"), 2);
    EXPECT_TRUE(first->visible()) << "the first is neither destroyed nor hidden";
    EXPECT_FALSE(first->destroyed());
    // The configuration works on the current reference alone, so the first banner can no longer be
    // reached through it.
    rig.config->DestoryBanner();
    EXPECT_TRUE(second->destroyed());
    EXPECT_FALSE(first->destroyed());
}

// showAds is left unset here and counts as off. It gates the banner only: the interstitial and the
// rewarded video still load with their configured unit ids.
TEST_F(AdmobAdapter, WithShowAdsOffAtStartNoBannerIsMadeButTheOtherAdsLoad) {
    build();
    EXPECT_EQ(IntitializeAdmobAds_TK::bannerView(app), nullptr);
    EXPECT_EQ(calls(AdNetwork::admob, "banner.create"), 0);
    EXPECT_EQ(call_details(AdNetwork::admob, "interstitial.load"), std::vector<std::string>{"designer-interstitial"});
    EXPECT_EQ(call_details(AdNetwork::admob, "rewarded.load"), std::vector<std::string>{"designer-rewarded"});
    EXPECT_EQ(IntitializeAdmobAds_TK::_instance(app), rig.admob);
}

// Both conditions must hold for a banner at start; showAds alone is not enough.
TEST_F(AdmobAdapter, AHiddenBannerChoiceMakesNoBannerAtStart) {
    remote("showAds", true);
    build([](AssignAdIds_TK& c) { c.showBanner = ShowBannerEnum::hideBanner; });
    EXPECT_EQ(IntitializeAdmobAds_TK::bannerView(app), nullptr);
}

TEST_F(AdmobAdapter, EachAvailabilityCheckWhileNothingLoadsAsksForALoad) {
    build();
    // Lets the load made at start run out first, so that the three loads counted come from the
    // three checks, one each.
    run(1.0);
    const std::size_t before = mark();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(rig.admob->HasAdmobInterstialAvaible());
    EXPECT_EQ(calls(AdNetwork::admob, "interstitial.load", before), 3);
}

TEST_F(AdmobAdapter, ALoadedInterstitialIsAvailableWithoutANewLoad) {
    fill(AdNetwork::admob, AdKind::interstitial);
    build();
    run(1.0);
    const std::size_t before = mark();
    EXPECT_TRUE(rig.admob->HasAdmobInterstialAvaible());
    // The check asks for a load only when its answer is no.
    EXPECT_EQ(calls(AdNetwork::admob, "interstitial.load", before), 0);
    EXPECT_TRUE(logged("HandleAdLoaded event received"));
}

TEST_F(AdmobAdapter, AClosedInterstitialReloadsAndAFailedOneDoesNot) {
    fill(AdNetwork::admob, AdKind::interstitial);
    build();
    run(1.0);
    rig.admob->ShowAdmobInterstialAd();
    // A short step brings the interstitial onto the screen but does not yet close it, so the mark
    // below falls between opening and closing.
    run(0.1);
    EXPECT_TRUE(logged("HandleAdOpened event received"));
    const std::size_t shown = mark();
    run(3.0);
    EXPECT_EQ(calls(AdNetwork::admob, "interstitial.load", shown), 1);
    EXPECT_TRUE(logged("HandleAdClosed event received"));

    no_fill(AdNetwork::admob, AdKind::interstitial);
    behaviour(AdNetwork::admob, AdKind::interstitial).no_fill_message = "No fill";
    rig.admob->LoadInterstitialAd();
    // Marked after the explicit load, so a count of zero means that the failure itself started no
    // further load.
    const std::size_t failing = mark();
    run(2.0);
    EXPECT_EQ(calls(AdNetwork::admob, "interstitial.load", failing), 0);
    EXPECT_TRUE(logged("HandleFailedToReceiveAd event received with message: No fill"));
}

TEST_F(AdmobAdapter, ARewardWithoutACallbackObjectStillLogsAndReloads) {
    fill(AdNetwork::admob, AdKind::rewarded);
    behaviour(AdNetwork::admob, AdKind::rewarded).reward_amount = 2.5;
    behaviour(AdNetwork::admob, AdKind::rewarded).reward_type = "gems";
    build();
    run(1.0);
    ASSERT_TRUE(rig.admob->HasRewardedAvaiable());
    rig.admob->ShowRewardedAds();
    const std::size_t shown = mark();
    run(3.5);
    EXPECT_TRUE(logged("HandleRewardBasedVideoRewarded event received for 2.5 gems"));
    // The whole timeline holds two loads, one at start and one after the show; the marked count
    // below proves that the second came after the show.
    EXPECT_EQ(call_details(AdNetwork::admob, "rewarded.load").size(), 2u);
    EXPECT_EQ(calls(AdNetwork::admob, "rewarded.load", shown), 1);
    EXPECT_TRUE(reporter->reports.empty());
}

TEST_F(AdmobAdapter, ARewardIsSentToTheCallbackObject) {
    fill(AdNetwork::admob, AdKind::rewarded);
    build();
    run(1.0);
    // The slot is filled only after the load at start has succeeded, so the recorder sees nothing
    // but the outcome of the show.
    test::MessageRecorder& button = callback_object();
    rig.admob->ShowRewardedAds();
    run(3.5);
    EXPECT_EQ(button.received, std::vector<std::string>{"VideoWatches"});
    EXPECT_TRUE(logged("HandleRewardBasedVideoRewarded event received for 10 coins"));
    EXPECT_TRUE(logged("HandleRewardBasedVideoOpened event received"));
    EXPECT_TRUE(logged("HandleRewardBasedVideoStarted event received"));
    EXPECT_TRUE(logged("HandleRewardBasedVideoClosed event received"));
}

TEST_F(AdmobAdapter, AVideoClosedBeforeItsEndSendsNothing) {
    fill(AdNetwork::admob, AdKind::rewarded);
    build();
    run(1.0);
    test::MessageRecorder& button = callback_object();
    // Without this the simulation would end the video by itself and grant the reward; now it stays
    // open until close_overlay(), one second in.
    sim().set_auto_close(false);
    rig.admob->ShowRewardedAds();
    run(1.0);
    sim().close_overlay();
    run(0.5);
    EXPECT_TRUE(button.received.empty());
    EXPECT_TRUE(logged("HandleRewardBasedVideoClosed event received"));
}

TEST_F(AdmobAdapter, AFailedRewardedLoadIsToldToTheCallbackObjectAndThePlayer) {
    behaviour(AdNetwork::admob, AdKind::rewarded).no_fill_message = "No fill";
    // Must come before build(): the load at start fails within the run below, and its message goes
    // to whatever the slot holds at that moment.
    test::MessageRecorder& button = callback_object();
    build();
    const std::size_t before = mark();
    run(1.0);
    EXPECT_EQ(button.received, std::vector<std::string>{"RewardedVideoFailed"}) << "even for the load at start, which nobody asked for";
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Rewarded Ad Failed"});
    EXPECT_TRUE(logged("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
    EXPECT_EQ(calls(AdNetwork::admob, "rewarded.load", before), 0) << "no reload after a failure";
}

TEST_F(AdmobAdapter, AFailedLoadForADestroyedButtonGoesNowhere) {
    test::MessageRecorder& button = callback_object();
    // The slot keeps a reference to an object that is gone. The failure must treat it as empty:
    // the player still gets the toast, and no error is reported.
    app.world().destroy(button.object());
    build();
    run(1.0);
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Rewarded Ad Failed"});
    EXPECT_TRUE(reporter->reports.empty());
}

// The configuration's banner operations: with the banner wanted they show or hide it,
// otherwise every one of them destroys it.
TEST(AdmobBanner, TheConfigurationsBannerOperations) {
    // visible and destroyed are the expected state of the one existing banner after the operation,
    // starting from a hidden banner.
    struct Case {
        std::string operation;
        ShowBannerEnum showBanner;
        bool visible, destroyed;
    };
    // With the banner wanted, RequestBanner shows the existing view again instead of making
    // another. With it not wanted, ShowBanner, HideBanner and DestoryBanner destroy the view,
    // while RequestBanner leaves it as it was: hidden and not destroyed.
    const Case cases[] = {
        {"ShowBanner", ShowBannerEnum::showBanner, true, false},    {"HideBanner", ShowBannerEnum::showBanner, false, false},
        {"DestoryBanner", ShowBannerEnum::showBanner, false, true}, {"RequestBanner", ShowBannerEnum::showBanner, true, false},
        {"ShowBanner", ShowBannerEnum::hideBanner, false, true},    {"HideBanner", ShowBannerEnum::hideBanner, false, true},
        {"DestoryBanner", ShowBannerEnum::hideBanner, false, true}, {"RequestBanner", ShowBannerEnum::hideBanner, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation +
                     (c.showBanner == ShowBannerEnum::showBanner ? " with the banner wanted" : " with the banner not wanted"));
        test::AdWorld w;
        w.remote("showAds", true);
        w.build();
        const auto banner = IntitializeAdmobAds_TK::bannerView(w.app);
        ASSERT_NE(banner, nullptr);
        // The banner is visible after the start, so it is hidden first; otherwise a ShowBanner
        // that did nothing would look the same as one that worked.
        banner->hide();
        // Changed only after build(), so the rows with hideBanner also have a banner to work on.
        w.rig.config->showBanner = c.showBanner;
        w.app.world().send_message(w.rig.config->object(), c.operation);
        EXPECT_EQ(banner->visible(), c.visible);
        EXPECT_EQ(banner->destroyed(), c.destroyed);
        // The count covers the start as well: one creation in total means that no operation made a
        // second view.
        EXPECT_EQ(w.calls(AdNetwork::admob, "banner.create"), 1);
        EXPECT_EQ(IntitializeAdmobAds_TK::bannerView(w.app), banner) << "the reference stays, also on a destroyed view";
    }
}

TEST_F(AdmobAdapter, BeforeAnyBannerExistsOnlyRequestBannerHasAnEffect) {
    build();
    ASSERT_EQ(IntitializeAdmobAds_TK::bannerView(app), nullptr);
    rig.config->ShowBanner();
    rig.config->HideBanner();
    rig.config->DestoryBanner();
    EXPECT_EQ(calls(AdNetwork::admob, "banner.create"), 0);
    // The request creates a banner even though showAds was off at start; the gate there belongs to
    // the start, not to this call.
    rig.config->RequestBanner();
    ASSERT_NE(IntitializeAdmobAds_TK::bannerView(app), nullptr);
    EXPECT_TRUE(IntitializeAdmobAds_TK::bannerView(app)->visible());
}

TEST_F(AdmobAdapter, AStartThatFailsLeavesTheInstanceUnset) {
    app.world().create("Admob").add<IntitializeAdmobAds_TK>();
    // Components start in their first frame, so the failure shows only after this one.
    app.frame(frame_seconds);
    EXPECT_EQ(IntitializeAdmobAds_TK::_instance(app), nullptr) << "no configuration object has started";
    ASSERT_EQ(reporter->reports.size(), 2u) << "the rewarded-video step reports inside its own guard, then the start step";
}

} // namespace

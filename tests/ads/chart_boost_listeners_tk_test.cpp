// The Chartboost listeners: subscribed exactly while enabled, one log line per event, and
// the game's audio held while a Chartboost interstitial is on screen.
#include "ad_fixture.hpp"

namespace {

using platform::ads::CBClickError;
using platform::ads::CBImpressionError;
using test::AdKind;
using test::AdNetwork;
using test::AdScene;

// These tests add the listener component to an object and watch three effects: log lines, the
// paused state of the audio and the number of subscribers on an event. Events are either emitted
// by hand, which needs no loaded ad, or raised by the simulator when an interstitial is cached and
// shown. In the second case simulated time has to pass between the calls for the ad to load,
// appear and close.
class ChartboostListeners : public AdScene {
protected:
    platform::ads::Chartboost& chartboost() { return *platform::ads::ad_networks(app).chartboost; }
    // Adding the component enables it at once, so its subscriptions exist when this returns and no
    // frame is needed before the first emit.
    ChartBoostListeners_TK& make_listeners() { return app.world().create("ChartBoost").add<ChartBoostListeners_TK>(); }
};

TEST_F(ChartboostListeners, EveryEventWritesItsLine) {
    make_listeners();
    platform::ads::ChartboostEvents& e = chartboost().events;
    struct Case {
        std::function<void()> emit;
        std::string line;
    };
    // The texts are matched exactly and their wording is not uniform: a failed interstitial gives
    // "at location Default", a failed More Apps page "at location: Default". The three
    // shouldDisplay events are asked rather than emitted, and the listener has to answer true so
    // that the display may go ahead.
    const Case cases[] = {
        {[&] { e.didFailToLoadInterstitial.emit("Default", CBImpressionError::NoAdFound); },
         "didFailToLoadInterstitial: NoAdFound at location Default"},
        {[&] { e.didDismissInterstitial.emit("Default"); }, "didDismissInterstitial: Default"},
        {[&] { e.didCloseInterstitial.emit("Default"); }, "didCloseInterstitial: Default"},
        {[&] { e.didClickInterstitial.emit("Default"); }, "didClickInterstitial: Default"},
        {[&] { e.didCacheInterstitial.emit("MainMenuEnd"); }, "didCacheInterstitial: MainMenuEnd"},
        {[&] { EXPECT_TRUE(e.shouldDisplayInterstitial.ask("Default")); }, "shouldDisplayInterstitial: Default"},
        {[&] { e.didDisplayInterstitial.emit("Default"); }, "didDisplayInterstitial: Default"},
        {[&] { e.didFailToLoadMoreApps.emit("Default", CBImpressionError::NetworkFailure); },
         "didFailToLoadMoreApps: NetworkFailure at location: Default"},
        {[&] { e.didDismissMoreApps.emit("Default"); }, "didDismissMoreApps at location: Default"},
        {[&] { e.didCloseMoreApps.emit("Default"); }, "didCloseMoreApps at location: Default"},
        {[&] { e.didClickMoreApps.emit("Default"); }, "didClickMoreApps at location: Default"},
        {[&] { e.didCacheMoreApps.emit("Default"); }, "didCacheMoreApps at location: Default"},
        {[&] { EXPECT_TRUE(e.shouldDisplayMoreApps.ask("Default")); }, "shouldDisplayMoreApps at location: Default"},
        {[&] { e.didDisplayMoreApps.emit("Default"); }, "didDisplayMoreApps: Default"},
        {[&] { e.didFailToRecordClick.emit("Default", CBClickError::UriInvalid); },
         "didFailToRecordClick: UriInvalid at location: Default"},
        {[&] { e.didFailToLoadRewardedVideo.emit("Default", CBImpressionError::Internal); },
         "didFailToLoadRewardedVideo: Internal at location Default"},
        {[&] { e.didDismissRewardedVideo.emit("Default"); }, "didDismissRewardedVideo: Default"},
        {[&] { e.didCloseRewardedVideo.emit("Default"); }, "didCloseRewardedVideo: Default"},
        {[&] { e.didClickRewardedVideo.emit("Default"); }, "didClickRewardedVideo: Default"},
        {[&] { e.didCacheRewardedVideo.emit("Default"); }, "didCacheRewardedVideo: Default"},
        {[&] { EXPECT_TRUE(e.shouldDisplayRewardedVideo.ask("Default")); }, "shouldDisplayRewardedVideo: Default"},
        {[&] { e.didCompleteRewardedVideo.emit("Default", 25); }, "didCompleteRewardedVideo: reward 25 at location Default"},
        {[&] { e.didDisplayRewardedVideo.emit("Default"); }, "didDisplayRewardedVideo: Default"},
        {[&] { e.didCacheInPlay.emit("Default"); }, "didCacheInPlay called: Default"},
        {[&] { e.didFailToLoadInPlay.emit("Default", CBImpressionError::SessionNotStarted); },
         "didFailToLoadInPlay: SessionNotStarted at location: Default"},
        {[&] { e.didPauseClickForConfirmation.emit(); }, "didPauseClickForConfirmation called"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Clearing first makes entry 0 the line of this event and lets the size check catch a
        // second line.
        app.log().clear_recent();
        c.emit();
        // Has to be an ASSERT: with an empty log, reading entry 0 below would be out of range.
        ASSERT_EQ(app.log().recent().size(), 1u);
        EXPECT_EQ(app.log().recent()[0].second, c.line);
    }
}

TEST_F(ChartboostListeners, ADisplayedInterstitialHoldsTheAudioUntilItCloses) {
    // Without a fill the request would have no ad to show, and the audio would never be held.
    fill(AdNetwork::chartboost, AdKind::interstitial);
    make_listeners();
    chartboost().cache_interstitial("MainMenuEnd");
    // Gives the cached ad time to load before it is shown.
    run(1.0);
    chartboost().show_interstitial("MainMenuEnd");
    run(0.1);
    EXPECT_TRUE(app.audio().paused());
    EXPECT_TRUE(logged("didDisplayInterstitial: MainMenuEnd"));
    // Long enough for the simulator to close the ad by itself. The release is driven by the
    // closing events, and both the dismiss and the close line must be there.
    run(3.0);
    EXPECT_FALSE(app.audio().paused());
    EXPECT_TRUE(logged("didDismissInterstitial: MainMenuEnd"));
    EXPECT_TRUE(logged("didCloseInterstitial: MainMenuEnd"));
}

TEST_F(ChartboostListeners, AnInterstitialNeverDismissedLeavesTheAudioHeld) {
    fill(AdNetwork::chartboost, AdKind::interstitial);
    make_listeners();
    // With automatic closing off no dismiss or close event arrives. The 10 s below are far beyond
    // the roughly 3 s in which the previous test saw the ad close, which shows that the hold has
    // no time limit of its own.
    sim().set_auto_close(false);
    chartboost().cache_interstitial("MainMenuEnd");
    run(1.0);
    chartboost().show_interstitial("MainMenuEnd");
    run(10.0);
    EXPECT_TRUE(app.audio().paused());
}

TEST_F(ChartboostListeners, SubscribedExactlyWhileEnabledAndTwiceWhenEnabledTwice) {
    platform::ads::ChartboostEvents& e = chartboost().events;
    ChartBoostListeners_TK& listeners = make_listeners();
    EXPECT_EQ(e.didCacheInterstitial.size(), 1u);
    EXPECT_EQ(e.didPauseClickForConfirmation.size(), 1u);
    // Called by hand on a component that is already enabled. Subscribing does not check for an
    // existing subscription, so the count goes from 1 to 2 and one event writes its line twice.
    listeners.on_enable();
    EXPECT_EQ(e.didCacheInterstitial.size(), 2u);
    app.log().clear_recent();
    e.didCacheInterstitial.emit("Default");
    EXPECT_EQ(logged_count("didCacheInterstitial: Default"), 2);

    // Disabling runs on_disable once, which removes one of the two subscriptions. The direct call
    // after it removes the other, so enables and disables have to be balanced.
    listeners.set_enabled(false);
    EXPECT_EQ(e.didCacheInterstitial.size(), 1u) << "a disable takes away one subscription";
    listeners.on_disable();
    EXPECT_EQ(e.didCacheInterstitial.size(), 0u);
    // Other events are sampled here and below, so that one left out of the subscribing or
    // unsubscribing list is more likely to be noticed.
    EXPECT_EQ(e.shouldDisplayRewardedVideo.size(), 0u);
    EXPECT_EQ(e.didFailToLoadInPlay.size(), 0u);
    // Enabling again after the count reached 0 gives one subscription, not two: nothing is left
    // over from the earlier double enable.
    listeners.set_enabled(true);
    EXPECT_EQ(e.didFailToRecordClick.size(), 1u);
}

TEST_F(ChartboostListeners, ADestroyedListenerIsUnsubscribed) {
    platform::ads::ChartboostEvents& e = chartboost().events;
    ChartBoostListeners_TK& listeners = make_listeners();
    app.world().destroy(listeners.object());
    // The check comes after a frame, which gives the destruction time to be carried out.
    app.frame(frame_seconds);
    EXPECT_EQ(e.didDisplayInterstitial.size(), 0u);
    // Emitting with no subscriber must do nothing. A handler still attached would be called for a
    // destroyed object and would hold the audio.
    e.didDisplayInterstitial.emit("Default");
    EXPECT_FALSE(app.audio().paused());
}

} // namespace

// The AppLovin adapter: its start calls, and what each event text makes it do.
#include "ad_fixture.hpp"

namespace {

using test::AdKind;
using test::AdNetwork;
using test::AdScene;

// Exercises the AppLovin adapter in a simulated ad world and judges it by the calls it leaves on a
// timeline. A test builds the scene, takes a mark, then either sends an event text by hand or lets
// simulated time run, and counts the loads and preloads made after the mark. The adapter's start
// already runs inside build(), so a mark taken after it leaves out the start's own calls. Reward
// messages are seen through a recorder whose object sits in the callback slot shared by the ad
// scripts.
class AppLovinAdapter : public AdScene {};

TEST_F(AppLovinAdapter, StartSetsTheKeyInitialisesLoadsRegistersItselfAndPreloads) {
    app.store().set_text("LovinID", "saved-key");
    build();
    // Keeps entries of kind call only. Name and detail are joined with a space, so a call without
    // a detail ends in a blank, as in "rewarded.load ".
    std::vector<std::string> lovin_calls;
    for (const auto& e : timeline())
        if (e.network == "AppLovin" && e.kind == platform::ads::TimelineKind::call) lovin_calls.push_back(e.name + " " + e.detail);
    // Comparing the whole list pins the order and rules out extra calls. The saved key must reach
    // both of the first two calls.
    EXPECT_EQ(lovin_calls, (std::vector<std::string>{"set_sdk_key saved-key", "initialize_sdk saved-key", "rewarded.load ",
                                                     "set_listener_object AppLovinListener", "interstitial.preload "}));
}

// Texts as the SDK delivers them to the listener object.
TEST(AppLovinEvents, EachEventTextIsTestedThreeWaysInOrder) {
    // The two counts cover only calls made after the event. A reported case expects exactly one
    // error report.
    struct Case {
        std::string text;
        int rewarded_loads;
        int preloads;
        bool reward_message;
        bool reported;
    };
    // The tests look for contained text and respect case: a reward text that also holds
    // HIDDENINTER both reloads and preloads, while "loadfailed" does nothing. A reward text that
    // cannot be read ends the handling, so "REWARDAPPROVEDINFO|10HIDDENINTER" gives a report and
    // no preload.
    const Case cases[] = {
        {"REWARDAPPROVEDINFO|10|coins", 1, 0, true, false},
        {"REWARDAPPROVEDINFO| 2.5 |gems|extra", 1, 0, true, false},
        {"REWARDAPPROVEDINFO|10", 0, 0, false, true},
        {"REWARDAPPROVEDINFO|ten|coins", 0, 0, false, true},
        // Every form of a real number: either sign, decimals, an exponent.
        {"REWARDAPPROVEDINFO|+5|coins", 1, 0, true, false},
        {"REWARDAPPROVEDINFO|-5|coins", 1, 0, true, false},
        {"REWARDAPPROVEDINFO|+.5|coins", 1, 0, true, false},
        {"REWARDAPPROVEDINFO|5.|coins", 1, 0, true, false},
        {"REWARDAPPROVEDINFO|+1.5E+2|coins", 1, 0, true, false},
        {"REWARDAPPROVEDINFO|2e-3|coins", 1, 0, true, false},
        {"REWARDAPPROVEDINFO|+-5|coins", 0, 0, false, true},
        {"REWARDAPPROVEDINFO|++5|coins", 0, 0, false, true},
        {"REWARDAPPROVEDINFO|+|coins", 0, 0, false, true},
        {"REWARDAPPROVEDINFO|+ 5|coins", 0, 0, false, true},
        {"REWARDAPPROVEDINFO|5e|coins", 0, 0, false, true},
        {"REWARDAPPROVEDINFO|0x10|coins", 0, 0, false, true},
        {"REWARDAPPROVEDINFO||coins", 0, 0, false, true},
        {"REWARDAPPROVEDINFO", 0, 0, false, true},
        {"REWARDAPPROVEDINFO|10|coins|HIDDENINTER", 1, 1, true, false},
        {"REWARDAPPROVEDINFO|10HIDDENINTER", 0, 0, false, true},
        {"LOADFAILED", 1, 0, false, false},
        {"LOADEDINTER", 0, 0, false, false},
        {"HIDDENINTER", 0, 1, false, false},
        {"HIDDENREWARDED", 0, 0, false, false},
        {"LOADINTERFAILED", 0, 0, false, false},
        {"loadfailed", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        // A new world for each case keeps reports and the callback slot from leaking into the next
        // row.
        test::AdWorld w;
        w.build();
        auto& button = w.app.world().create("reward_button").add<test::MessageRecorder>();
        WatchRewardedVideoAd_TK::callBackObject(w.app) = button.object().ref();
        const std::size_t before = w.mark();
        w.app.world().send_message(w.rig.lovin->object(), "onAppLovinEventReceived", engine::Argument(c.text));
        EXPECT_EQ(w.calls(AdNetwork::applovin, "rewarded.load", before), c.rewarded_loads);
        EXPECT_EQ(w.calls(AdNetwork::applovin, "interstitial.preload", before), c.preloads);
        EXPECT_EQ(button.received, c.reward_message ? std::vector<std::string>{"VideoWatches"} : std::vector<std::string>{});
        EXPECT_EQ(w.reporter->reports.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(w.reporter->reports[0].function, "function not set");
        }
    }
}

TEST_F(AppLovinAdapter, ARewardWithoutACallbackObjectOnlyReloads) {
    build();
    // The callback slot was not filled, so the reward has nobody to tell; the reload must still
    // happen.
    const std::size_t before = mark();
    app.world().send_message(rig.lovin->object(), "onAppLovinEventReceived", engine::Argument(std::string("REWARDAPPROVEDINFO|10|coins")));
    EXPECT_EQ(calls(AdNetwork::applovin, "rewarded.load", before), 1);
    EXPECT_TRUE(reporter->reports.empty());
}

TEST_F(AppLovinAdapter, AHiddenInterstitialFromTheNetworkIsPreloadedAgain) {
    fill(AdNetwork::applovin, AdKind::interstitial);
    build();
    run(1.0);
    platform::ads::ad_networks(app).applovin->show_interstitial();
    // Marked after the show, so the one preload counted below comes from the interstitial being
    // hidden.
    const std::size_t shown = mark();
    run(3.5);
    EXPECT_EQ(calls(AdNetwork::applovin, "interstitial.preload", shown), 1);
    run(1.0);
    EXPECT_TRUE(platform::ads::ad_networks(app).applovin->has_preloaded_interstitial());
}

TEST_F(AppLovinAdapter, AFailedRewardedLoadFromTheNetworkAsksAgain) {
    build();
    const std::size_t before = mark();
    // No fill was arranged, so the load made at start fails in this time and is answered by one
    // new load.
    run(0.6);
    EXPECT_EQ(calls(AdNetwork::applovin, "rewarded.load", before), 1);
}

} // namespace

// The ad timeline: its text lines, the placement that calls and the events they cause
// carry, decisions, and the application's choice of networks.
#include "ad_simulator_fixture.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace platform::ads;

// The tests here check what the ad timeline records and how it is written out, comparing whole
// lines through this helper. Entries come from three sides: recorded by hand, made by the
// simulators as their ads are called and answer, and added by `record_decision`. A
// `PlacementScope` sets the placement for the calls made inside it, and later events carry the
// placement of their call even after the scope has ended. The last test turns to which set of
// networks an application uses.
std::string written(const AdTimeline& timeline) {
    std::ostringstream out;
    timeline.write(out);
    return out.str();
}

TEST(AdTimelineWrite, OneLinePerEntryLeavingOutWhatIsEmpty) {
    AdTimeline timeline;
    // Times are written with three decimals, so 12.5 becomes 12.500 and 13.0004 becomes 13.000. An
    // empty network, placement or detail goes together with its space or brackets. The last entry
    // has time 0 and still comes last: lines follow the order of recording, not the time.
    timeline.record({12.5, "AdMob", TimelineKind::call, "interstitial.load", "GamePause", "ca-app-pub-1/2"});
    timeline.record({13.0004, "Unity Ads", TimelineKind::event, "rewarded.OnUnityAdsDidFinish", "", "Skipped"});
    timeline.record({14, "", TimelineKind::decision, "skipped: first placement", "Menu", ""});
    timeline.record({0, "AppLovin", TimelineKind::call, "initialize_sdk", "", ""});
    EXPECT_EQ(written(timeline), "12.500 AdMob call interstitial.load [GamePause] ca-app-pub-1/2\n"
                                 "13.000 Unity Ads event rewarded.OnUnityAdsDidFinish Skipped\n"
                                 "14.000 decision skipped: first placement [Menu]\n"
                                 "0.000 AppLovin call initialize_sdk\n");
}

TEST(AdTimelinePlacement, AScopeSetsThePlacementAndRestoresTheOneBefore) {
    AdTimeline timeline;
    {
        AdTimeline::PlacementScope menu(timeline, "Menu");
        {
            // Scopes nest: the inner one puts back "Menu" rather than clearing the placement, and
            // the outer one puts back the empty placement it found.
            AdTimeline::PlacementScope rewarded(timeline, "Rewarded");
            EXPECT_EQ(timeline.placement(), "Rewarded");
        }
        EXPECT_EQ(timeline.placement(), "Menu");
    }
    EXPECT_EQ(timeline.placement(), "");
}

class AdTimelineTest : public test::AdSimulatorTest {};

TEST_F(AdTimelineTest, EventsCarryThePlacementOfTheCallThatCausedThem) {
    auto interstitial = networks.admob->create_interstitial("inter");
    interstitial->closed.add(this, [&] { interstitial->load({}); });
    {
        AdTimeline::PlacementScope scope(sims.timeline(), "GamePause");
        interstitial->load({});
    }
    run(0.5);
    {
        AdTimeline::PlacementScope scope(sims.timeline(), "GameEnd");
        interstitial->show();
    }
    run(3);
    std::vector<std::string> lines;
    for (const auto& e : sims.timeline().entries())
        lines.push_back(e.name + " [" + e.placement + "]");
    EXPECT_EQ(lines,
              (std::vector<std::string>{"interstitial.create []", "interstitial.load [GamePause]", "interstitial.OnAdLoaded [GamePause]",
                                        "interstitial.show [GameEnd]", "interstitial.OnAdOpening [GameEnd]",
                                        "interstitial.OnAdClosed [GameEnd]", "interstitial.load [GameEnd]"}))
        << "a reload made by the close handler belongs to the placement that showed the ad";
}

TEST_F(AdTimelineTest, ADecisionIsStampedWithTheUnscaledTime) {
    // With a scale of 0 the scaled time stands still while the frames run, so a stamp of 2 can
    // only come from the unscaled time.
    app.time().set_time_scale(0);
    run(2);
    record_decision(app, "GamePause", "nothing shown", "no network had an ad");
    const TimelineEntry& entry = ad_timeline(app).entries().back();
    EXPECT_DOUBLE_EQ(entry.time, 2);
    EXPECT_EQ(entry.kind, TimelineKind::decision);
    EXPECT_EQ(entry.network, "");
    EXPECT_EQ(entry.placement, "GamePause");
    EXPECT_EQ(entry.detail, "no network had an ad");
}

TEST(AdNetworksChoice, TheApplicationsSimulatorsUnlessABindingIsPutIn) {
    engine::Application app(test::test_config());
    const AdNetworks& chosen = ad_networks(app);
    EXPECT_EQ(chosen.admob, simulated_ad_networks(app).networks().admob);

    auto interstitial = chosen.admob->create_interstitial("inter");
    bool loaded = false;
    interstitial->loaded.add(&loaded, [&] { loaded = true; });
    interstitial->load({});
    for (int i = 0; i < 30; ++i)
        app.frame(0.1);
    EXPECT_TRUE(loaded) << "the application's frame polls its simulators";

    SimulatedAdNetworks other(app);
    use_ad_networks(app, other.networks());
    EXPECT_EQ(ad_networks(app).unity, other.networks().unity);
    AdNetworks partial = other.networks();
    partial.chartboost = nullptr;
    EXPECT_THROW(use_ad_networks(app, partial), std::invalid_argument);
}

} // namespace

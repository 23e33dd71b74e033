// The simulated Unity Ads, AppLovin and Chartboost: Unity's placements and show results,
// AppLovin's event texts at the listener object, Chartboost's question before display.
#include "ad_simulator_fixture.hpp"

#include "engine/object.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace platform::ads;

// ---- Unity Ads ----

class UnitySimulatorTest : public test::AdSimulatorTest {
protected:
    UnityAds& unity = *networks.unity;
    // Empty means that no answer has come yet, which differs from every ShowResult, including
    // Failed.
    std::optional<ShowResult> result;

    // Stores the latest answer in result. A test that has two shows under way needs a separate
    // variable for the second, or one answer would overwrite the other.
    void show(std::string_view placement = {}) {
        unity.show(placement, [this](ShowResult r) { result = r; });
    }
};

TEST_F(UnitySimulatorTest, PlacementsBecomeReadyAfterInitialisation) {
    EXPECT_FALSE(unity.is_ready());
    // Twice the normal 0.5 s delay, so a load started by the question above would have been
    // answered by now.
    run(1);
    EXPECT_FALSE(unity.is_ready()) << "asking does not start Unity Ads";
    unity.initialize("1234567");
    run(0.4);
    EXPECT_FALSE(unity.is_ready());
    run(0.1);
    EXPECT_TRUE(unity.is_ready());
    EXPECT_TRUE(unity.is_ready(unity_rewarded_placement));
    // Readiness belongs to a placement's name: this one stays unready while the two above are
    // ready.
    EXPECT_FALSE(unity.is_ready("video"));
}

// One show with its script and the result it must give. An expected Failed also selects the
// shorter path in the test, where no ad appears.
struct UnityShow {
    const char* name;
    bool initialise;
    bool rewards;
    bool show_fails;
    ShowResult expected;
};

void PrintTo(const UnityShow& c, std::ostream* out) { *out << c.name; }

class UnityShowTest : public UnitySimulatorTest, public ::testing::WithParamInterface<UnityShow> {};

TEST_P(UnityShowTest, ResultComesOnceTheAdIsGone) {
    const UnityShow& c = GetParam();
    if (c.initialise) unity.initialize("1234567");
    // The script is in place before run loads the ad and before the show, so it holds for the
    // whole life of that ad.
    sims.behaviour(AdNetwork::unity, AdKind::rewarded).rewards = c.rewards;
    sims.behaviour(AdNetwork::unity, AdKind::rewarded).show_fails = c.show_fails;
    run(0.5);
    show(unity_rewarded_placement);
    EXPECT_FALSE(result) << "never inside the call";
    app.frame(0);
    if (c.expected == ShowResult::Failed) {
        // A failed show has no screen time to wait for, so one frame of zero length is enough to
        // deliver it.
        EXPECT_EQ(result, ShowResult::Failed) << "a failure comes with the next frame";
        EXPECT_FALSE(sims.overlay());
        return;
    }
    // The ad is now on screen, and the result must wait until its 3 s are over.
    EXPECT_FALSE(result);
    run(3);
    EXPECT_EQ(result, c.expected);
}

// NoReward also runs its full time, yet reports Skipped: the result depends on the reward, not
// just on the time watched.
INSTANTIATE_TEST_SUITE_P(Cases, UnityShowTest,
                         ::testing::Values(UnityShow{"WatchedToTheEnd", true, true, false, ShowResult::Finished},
                                           UnityShow{"NoReward", true, false, false, ShowResult::Skipped},
                                           UnityShow{"ShowFails", true, true, true, ShowResult::Failed},
                                           UnityShow{"NotInitialised", false, true, false, ShowResult::Failed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitySimulatorTest, ClosedEarlyIsSkippedAndAnotherShowMeanwhileFails) {
    sims.set_auto_close(false);
    unity.initialize("1234567");
    run(0.5);
    show(unity_rewarded_placement);
    std::optional<ShowResult> second;
    // Asks for the default placement, which has its own ad ready, so the failure comes from the
    // occupied screen and not from a missing ad.
    unity.show({}, [&](ShowResult r) { second = r; });
    run(1);
    EXPECT_EQ(second, ShowResult::Failed) << "one ad on screen at a time";
    EXPECT_FALSE(result);
    sims.close_overlay();
    app.frame(0);
    // The refused second show must not have ended or answered the first, which reports Skipped
    // only now that it is closed early.
    EXPECT_EQ(result, ShowResult::Skipped);
}

TEST_F(UnitySimulatorTest, APlacementRefillsAfterAShow) {
    unity.initialize("1234567");
    run(0.5);
    show();
    EXPECT_FALSE(unity.is_ready());
    // The refill takes the normal load delay of 0.5 s, counted from the show.
    run(0.5);
    EXPECT_TRUE(unity.is_ready()) << "the next ad is fetched as soon as one is shown";
}

TEST_F(UnitySimulatorTest, APlacementWithoutAnAdTriesAgainWhenAsked) {
    // The default placement draws its ads from the interstitial kind, so this script, and not the
    // rewarded one, decides whether it fills.
    sims.behaviour(AdNetwork::unity, AdKind::interstitial).fill = Fill::never;
    unity.initialize("1234567");
    run(0.5);
    sims.behaviour(AdNetwork::unity, AdKind::interstitial).fill = Fill::always;
    // More than a check: asking is what starts the new attempt. Without this call, changing the
    // fill alone would not make the test's last line hold.
    EXPECT_FALSE(unity.is_ready());
    run(0.5);
    EXPECT_TRUE(unity.is_ready());
}

// ---- AppLovin ----

class AppLovinEventRecorder : public engine::Component {
public:
    static constexpr std::string_view type_name = "AppLovinEventRecorder";
    static void describe(engine::ClassBuilder<AppLovinEventRecorder>& c) {
        // Events arrive by operation name, so this text has to match the name the simulator calls
        // on the listener object.
        c.operation("onAppLovinEventReceived", &AppLovinEventRecorder::received);
    }
    std::vector<std::string> texts;
    void received(std::string text) { texts.push_back(std::move(text)); }
};

class AppLovinSimulatorTest : public test::AdSimulatorTest {
protected:
    AppLovin& lovin = *networks.applovin;
    // The object's name is the link to AppLovin: SetUp passes the same text to
    // set_listener_object, and a different one would leave texts empty. The world owns the
    // component, and this is only a reference to it.
    AppLovinEventRecorder& listener = app.world().create("LovinListener").add<AppLovinEventRecorder>();

    void SetUp() override {
        lovin.set_sdk_key("sdk-key");
        lovin.initialize_sdk();
        lovin.set_listener_object("LovinListener");
    }
};

TEST_F(AppLovinSimulatorTest, InterstitialTextsReachTheListenerObject) {
    lovin.preload_interstitial();
    EXPECT_FALSE(lovin.has_preloaded_interstitial());
    run(0.5);
    EXPECT_TRUE(lovin.has_preloaded_interstitial());
    // The ad is used up inside this call, while the texts for display and hiding come during the
    // following 3 s.
    lovin.show_interstitial();
    EXPECT_FALSE(lovin.has_preloaded_interstitial());
    run(3);
    EXPECT_EQ(listener.texts, (std::vector<std::string>{"LOADEDINTER", "DISPLAYEDINTER", "HIDDENINTER"}));
}

TEST_F(AppLovinSimulatorTest, RewardedInterstitialApprovesTheRewardAtItsEnd) {
    sims.behaviour(AdNetwork::applovin, AdKind::rewarded).reward_amount = 2.5;
    sims.behaviour(AdNetwork::applovin, AdKind::rewarded).reward_type = "gold";
    lovin.load_rewarded_interstitial();
    run(0.5);
    EXPECT_TRUE(lovin.is_rewarded_interstitial_ready());
    lovin.show_rewarded_interstitial();
    run(3);
    EXPECT_EQ(listener.texts,
              (std::vector<std::string>{"LOADEDREWARDED", "DISPLAYEDREWARDED", "REWARDAPPROVEDINFO|2.5|gold", "HIDDENREWARDED"}));
}

TEST_F(AppLovinSimulatorTest, ASkippedRewardedInterstitialIsClosedEarly) {
    sims.set_auto_close(false);
    lovin.load_rewarded_interstitial();
    run(0.5);
    lovin.show_rewarded_interstitial();
    // Stops 1 s into the ad, before its end, so USERCLOSEDEARLY takes the place of the approval.
    // HIDDENREWARDED follows in both cases.
    run(1);
    sims.close_overlay();
    app.frame(0);
    EXPECT_EQ(listener.texts, (std::vector<std::string>{"LOADEDREWARDED", "DISPLAYEDREWARDED", "USERCLOSEDEARLY", "HIDDENREWARDED"}));
}

TEST_F(AppLovinSimulatorTest, FailuresHaveTheirOwnTexts) {
    sims.behaviour(AdNetwork::applovin, AdKind::interstitial).fill = Fill::never;
    sims.behaviour(AdNetwork::applovin, AdKind::rewarded).fill = Fill::never;
    lovin.preload_interstitial();
    lovin.load_rewarded_interstitial();
    run(0.5);
    // Nothing was loaded, so this show adds no text of its own, even with 3 s to do so.
    lovin.show_interstitial();
    run(3);
    // The two kinds do not share a failure text: LOADINTERFAILED is the interstitial, and plain
    // LOADFAILED is the rewarded one.
    EXPECT_EQ(listener.texts, (std::vector<std::string>{"LOADINTERFAILED", "LOADFAILED"}));
}

TEST_F(AppLovinSimulatorTest, WithNoObjectOfThatNameTheTextIsLost) {
    // Replaces the name given in SetUp. The recorder still exists in the world but is no longer
    // addressed, so its list must stay empty while the timeline keeps the lost text.
    lovin.set_listener_object("NoSuchObject");
    lovin.preload_interstitial();
    run(0.5);
    EXPECT_TRUE(listener.texts.empty());
    EXPECT_EQ(event_names(AdNetwork::applovin), std::vector<std::string>{"lost: LOADEDINTER"});
    EXPECT_TRUE(lovin.has_preloaded_interstitial()) << "the SDK has the ad all the same";
}

// ---- Chartboost ----

class ChartboostSimulatorTest : public test::AdSimulatorTest {
protected:
    Chartboost& chartboost = *networks.chartboost;
    // The answer given to shouldDisplayInterstitial. The handler reads it when asked, so a test
    // can change it at any time before the show.
    bool display = true;

    void SetUp() override {
        auto& e = chartboost.events;
        e.didCacheInterstitial.add(this, [this](const std::string& at) { heard.push_back("cached " + at); });
        e.didFailToLoadInterstitial.add(this, [this](const std::string& at, CBImpressionError error) {
            heard.push_back("failed " + at + " " + std::string(to_string(error)));
        });
        // Unlike the other handlers here, this one returns a value, which decides whether the ad
        // is displayed. It logs the question first, so a refusal is visible too.
        e.shouldDisplayInterstitial.add(this, [this](const std::string& at) {
            heard.push_back("should display " + at);
            return display;
        });
        e.didDisplayInterstitial.add(this, [this](const std::string& at) { heard.push_back("displayed " + at); });
        e.didDismissInterstitial.add(this, [this](const std::string& at) { heard.push_back("dismissed " + at); });
        e.didCloseInterstitial.add(this, [this](const std::string& at) { heard.push_back("closed " + at); });
    }
};

TEST_F(ChartboostSimulatorTest, ACachedInterstitialIsShownOnceAndClosedAfterItsDuration) {
    chartboost.cache_interstitial(chartboost_main_menu_end);
    run(0.5);
    EXPECT_TRUE(chartboost.has_interstitial(chartboost_main_menu_end));
    EXPECT_FALSE(chartboost.has_interstitial(chartboost_default_location));
    chartboost.show_interstitial(chartboost_main_menu_end);
    EXPECT_FALSE(chartboost.has_interstitial(chartboost_main_menu_end)) << "a shown ad is consumed";
    app.frame(0);
    EXPECT_TRUE(sims.overlay());
    run(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"cached MainMenuEnd", "should display MainMenuEnd", "displayed MainMenuEnd",
                                               "dismissed MainMenuEnd", "closed MainMenuEnd"}));
    EXPECT_FALSE(sims.overlay());
}

TEST_F(ChartboostSimulatorTest, AnswerNoToShouldDisplayAndNothingIsDisplayed) {
    display = false;
    chartboost.cache_interstitial(chartboost_main_menu_end);
    run(0.5);
    chartboost.show_interstitial(chartboost_main_menu_end);
    run(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"cached MainMenuEnd", "should display MainMenuEnd"}));
    EXPECT_FALSE(sims.overlay());
    // Answering no still uses up the cached ad, so another show there needs a new cache call.
    // AdMob's refused shows, in contrast, keep theirs.
    EXPECT_FALSE(chartboost.has_interstitial(chartboost_main_menu_end));
}

TEST_F(ChartboostSimulatorTest, NoFillAndNothingCachedFailWithNoAdFound) {
    sims.behaviour(AdNetwork::chartboost, AdKind::interstitial).fill = Fill::never;
    chartboost.cache_interstitial(chartboost_main_menu_end);
    // Nothing was cached for this location, so its failure does not wait for the load delay. It is
    // therefore heard before MainMenuEnd's, although that request was made first.
    chartboost.show_interstitial(chartboost_default_location);
    run(0.5);
    EXPECT_EQ(heard, (std::vector<std::string>{"failed Default NoAdFound", "failed MainMenuEnd NoAdFound"}));
}

} // namespace

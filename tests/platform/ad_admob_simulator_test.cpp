// The simulated AdMob network: answers only from a frame and after the load delay, seeded
// fill, the interstitial and rewarded video on screen, and banner views.
#include "ad_simulator_fixture.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace platform::ads;

class AdmobSimulatorTest : public test::AdSimulatorTest {
protected:
    // The unit id is fixed here when the interstitial is created, while the video takes its id
    // with each load. Both initialisers read networks from the base fixture, which the language
    // constructs before these members.
    std::shared_ptr<AdmobInterstitial> interstitial = networks.admob->create_interstitial("ca-app-pub-test/inter");
    AdmobRewardedVideo& video = networks.admob->rewarded_video();

    void SetUp() override {
        hear(interstitial->loaded, "loaded");
        interstitial->failed_to_load.add(this, [this](const std::string& message) { heard.push_back("failed: " + message); });
        hear(interstitial->opening, "opening");
        hear(interstitial->closed, "closed");
        hear(interstitial->leaving_application, "leaving");
        hear(video.loaded, "video loaded");
        hear(video.opening, "video opening");
        hear(video.started, "video started");
        video.rewarded.add(
            this, [this](const Reward& r) { heard.push_back("rewarded " + std::to_string(static_cast<int>(r.amount)) + " " + r.type); });
        hear(video.closed, "video closed");
    }

    // Brings both ads to the loaded state and empties the log, so that later comparisons start
    // with the show. The 0.5 s matches the default load delay; a test that scripts a longer delay
    // or no fill can't rely on this helper, which does not check that the loads succeeded.
    void load_both() {
        interstitial->load({});
        video.load({}, "ca-app-pub-test/video");
        run(0.5);
        heard.clear();
    }
};

TEST_F(AdmobSimulatorTest, LoadIsAnsweredFromTheFrameAfterItsDelay) {
    interstitial->load({});
    EXPECT_TRUE(heard.empty()) << "nothing is delivered inside the call";
    // A frame of zero length delivers what is due without moving the clock, so this shows that a
    // frame alone does not answer the load.
    app.frame(0);
    run(0.4);
    EXPECT_TRUE(heard.empty()) << "0.4 s of a 0.5 s delay";
    EXPECT_FALSE(interstitial->is_loaded());
    // 0.4 + 0.1 reaches the delay of 0.5 s exactly, and the answer belongs to that frame, not to
    // the one after it.
    app.frame(0.1);
    EXPECT_EQ(heard, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(interstitial->is_loaded());
}

TEST_F(AdmobSimulatorTest, NeverFillingAnswersWithItsMessage) {
    sims.behaviour(AdNetwork::admob, AdKind::interstitial).fill = Fill::never;
    sims.behaviour(AdNetwork::admob, AdKind::interstitial).no_fill_message = "No inventory";
    interstitial->load({});
    run(0.5);
    EXPECT_EQ(heard, std::vector<std::string>{"failed: No inventory"});
    EXPECT_FALSE(interstitial->is_loaded());
}

// Returns one entry per load, true for filled and false for not. A fresh application and fresh
// networks on each call leave the seed and the AppLovin loads as the only differences between two
// results.
std::vector<bool> fills_with_seed(std::uint64_t seed, bool with_other_network_loads) {
    auto config = test::test_config();
    config.seed = seed;
    engine::Application app(config);
    SimulatedAdNetworks sims(app);
    sims.behaviour(AdNetwork::admob, AdKind::interstitial).fill = Fill::rate;
    sims.behaviour(AdNetwork::admob, AdKind::interstitial).fill_rate = 0.5;
    // AppLovin needs a rate as well, so that its loads have something to draw. With a fixed fill
    // the comparison of separate streams could pass without testing them.
    sims.behaviour(AdNetwork::applovin, AdKind::interstitial).fill = Fill::rate;
    auto interstitial = sims.networks().admob->create_interstitial("inter");
    std::vector<bool> fills;
    interstitial->loaded.add(&fills, [&] { fills.push_back(true); });
    interstitial->failed_to_load.add(&fills, [&](const std::string&) { fills.push_back(false); });
    for (int i = 0; i < 40; ++i) {
        interstitial->load({});
        // Started between AdMob's load and the frame that answers it, so a shared random stream
        // would shift AdMob's later draws.
        if (with_other_network_loads) sims.networks().applovin->preload_interstitial();
        // One frame of 0.5 s covers the default delay, so each load is answered before the next
        // one starts and entry i belongs to load i.
        app.frame(0.5);
    }
    return fills;
}

TEST(AdmobSimulatorFill, ARateIsDrawnFromTheRunsSeed) {
    const auto first = fills_with_seed(7, false);
    // A missing or doubled answer would change the length, so this is settled before the vectors
    // are compared.
    ASSERT_EQ(first.size(), 40u);
    EXPECT_EQ(fills_with_seed(7, false), first) << "same seed, same answers";
    EXPECT_EQ(fills_with_seed(7, true), first) << "another network's loads draw from their own stream";
    EXPECT_NE(fills_with_seed(8, false), first);
    // Guards against a rate that acts like always or never: at 0.5, a run of 40 equal answers is
    // practically impossible, and the fixed seed makes the outcome repeatable.
    const auto filled = std::count(first.begin(), first.end(), true);
    EXPECT_GT(filled, 0);
    EXPECT_LT(filled, 40);
}

TEST_F(AdmobSimulatorTest, ShownInterstitialIsConsumedAndClosesAfterItsDuration) {
    load_both();
    interstitial->show();
    EXPECT_FALSE(interstitial->is_loaded()) << "a show consumes the ad";
    // Fatal on failure, because the next lines dereference the overlay. It is already up before a
    // frame has passed, although "opening" has not been heard.
    ASSERT_TRUE(sims.overlay());
    EXPECT_EQ(sims.overlay()->network, AdNetwork::admob);
    EXPECT_EQ(sims.overlay()->kind, AdKind::interstitial);
    EXPECT_TRUE(heard.empty());
    app.frame(0);
    EXPECT_EQ(heard, std::vector<std::string>{"opening"});
    // The zero-length frame above added no screen time, so 2.9 s leaves the ad up and the next 0.1
    // s completes its 3 s.
    run(2.9);
    EXPECT_TRUE(sims.overlay()) << "3 s on screen";
    app.frame(0.1);
    EXPECT_EQ(heard, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_FALSE(sims.overlay());
}

// One reason for the interstitial to be refused. video_on_screen needs load_first, since load_both
// is what gives the video an ad to show.
struct RefusedShow {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores, and must be unique within the suite.
    const char* name;
    bool load_first;
    bool video_on_screen;
    bool show_fails;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const RefusedShow& c, std::ostream* out) { *out << c.name; }

class AdmobRefusedShowTest : public AdmobSimulatorTest, public ::testing::WithParamInterface<RefusedShow> {};

TEST_P(AdmobRefusedShowTest, OpensNothing) {
    const RefusedShow& c = GetParam();
    if (c.load_first) load_both();
    if (c.video_on_screen) video.show();
    // Set after the loads and scoped to the interstitial kind, so the video's show is left alone.
    sims.behaviour(AdNetwork::admob, AdKind::interstitial).show_fails = c.show_fails;
    heard.clear();
    interstitial->show();
    // Outlasts the 3 s of the video. In AnotherAdOnScreen the screen becomes free within this
    // time, and the interstitial still must not open: the show is refused, not queued.
    run(3.5);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "opening"), 0);
    // With nothing loaded this expects false; in the other two cases the ad must still be there
    // for a later show.
    EXPECT_EQ(interstitial->is_loaded(), c.load_first) << "a refused show keeps the ad";
}

INSTANTIATE_TEST_SUITE_P(Cases, AdmobRefusedShowTest,
                         ::testing::Values(RefusedShow{"NothingLoaded", false, false, false},
                                           RefusedShow{"AnotherAdOnScreen", true, true, false},
                                           RefusedShow{"ShowFails", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdmobSimulatorTest, RewardedVideoPlaysToItsEndThenRewardsThenCloses) {
    // A reference into the simulator's settings, so the assignments take effect there; a copy
    // would leave the default reward in place.
    auto& behaviour = sims.behaviour(AdNetwork::admob, AdKind::rewarded);
    behaviour.reward_amount = 25;
    behaviour.reward_type = "gems";
    load_both();
    video.show();
    run(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"video opening", "video started", "rewarded 25 gems", "video closed"}));
    EXPECT_FALSE(video.is_loaded());
}

TEST_F(AdmobSimulatorTest, RewardedVideoWithoutRewardsEndsWithoutOne) {
    // Only the reward drops out of the sequence; the close must still come.
    sims.behaviour(AdNetwork::admob, AdKind::rewarded).rewards = false;
    load_both();
    video.show();
    run(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"video opening", "video started", "video closed"}));
}

TEST_F(AdmobSimulatorTest, InTheWindowThePlayerClosesTheAd) {
    // Without automatic closing the overlay stays until close_overlay is called, which lets the
    // test choose the moment.
    sims.set_auto_close(false);
    load_both();
    video.show();
    app.frame(0);
    EXPECT_FALSE(sims.overlay()->closable());
    run(2);
    EXPECT_TRUE(sims.overlay()->closable()) << "the close control shows after 2 s";
    // shown_for_s counts the time advanced since the show: 0 from the first frame and 2 from run.
    EXPECT_DOUBLE_EQ(sims.overlay()->shown_for_s, 2);
    sims.close_overlay();
    EXPECT_FALSE(sims.overlay());
    // close_overlay removes the overlay at once, but "video closed" needs this frame to be
    // delivered.
    app.frame(0);
    EXPECT_EQ(heard, (std::vector<std::string>{"video opening", "video started", "video closed"})) << "closed early: skipped, no reward";

    // The same video object is loaded and shown again, this time to its end. After 10 s the reward
    // is the last event, since the close still waits for the player.
    heard.clear();
    video.load({}, "ca-app-pub-test/video");
    run(0.5);
    video.show();
    run(10);
    EXPECT_TRUE(sims.overlay()) << "stays up until the player closes it";
    EXPECT_EQ(heard.back(), "rewarded 10 coins") << "the reward comes at the end of the video";
    sims.close_overlay();
    app.frame(0);
    EXPECT_EQ(heard.back(), "video closed");
}

TEST_F(AdmobSimulatorTest, LeavingTheApplicationOnlyWhenScripted) {
    load_both();
    interstitial->show();
    run(3);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "leaving"), 0);

    // The first show used up the ad, so the script is changed and a new ad is loaded before the
    // second show.
    sims.behaviour(AdNetwork::admob, AdKind::interstitial).leaves_application = true;
    interstitial->load({});
    run(0.5);
    heard.clear();
    interstitial->show();
    run(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"opening", "leaving", "closed"}));
}

TEST_F(AdmobSimulatorTest, AFailingHandlerDoesNotStopTheOtherEvents) {
    // Added after SetUp's handler, so "loaded" is logged before the throw. What matters is that
    // the exception neither stops the video's answer nor escapes from the frame, and that the ad
    // still counts as loaded.
    interstitial->loaded.add(this, [] { throw std::runtime_error("boom"); });
    interstitial->load({});
    video.load({}, "ca-app-pub-test/video");
    run(0.5);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "video loaded"}));
    EXPECT_TRUE(interstitial->is_loaded());
}

TEST_F(AdmobSimulatorTest, AHandlerThatReloadsOnEveryFailureGetsOneAnswerAFrame) {
    auto& behaviour = sims.behaviour(AdNetwork::admob, AdKind::interstitial);
    behaviour.fill = Fill::never;
    behaviour.load_delay_s = 0;
    int failures = 0;
    interstitial->failed_to_load.add(&failures, [&](const std::string&) {
        ++failures;
        interstitial->load({});
    });
    interstitial->load({});
    for (int i = 0; i < 3; ++i)
        app.frame(0.1);
    EXPECT_EQ(failures, 3);
}

TEST_F(AdmobSimulatorTest, EveryBannerRequestMakesANewViewThatDestroyingSilences) {
    auto first = networks.admob->create_banner("ca-app-pub-test/banner", BannerSize::standard, AdPosition::Bottom);
    auto second = networks.admob->create_banner("ca-app-pub-test/banner", BannerSize::smart, AdPosition::Top);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->size(), BannerSize::standard);
    EXPECT_EQ(second->position(), AdPosition::Top);
    hear(first->loaded, "first loaded");
    hear(second->loaded, "second loaded");

    first->load({});
    second->load({});
    first->show();
    second->show();
    // Destroyed while its load is under way. The answer still turns up in the timeline, marked as
    // lost, but reaches no handler, and the show that follows has no effect.
    second->destroy();
    second->show();
    run(0.5);
    EXPECT_EQ(heard, std::vector<std::string>{"first loaded"});
    EXPECT_TRUE(first->visible());
    EXPECT_FALSE(second->visible());
    EXPECT_TRUE(second->destroyed());
    EXPECT_EQ(event_names(AdNetwork::admob), (std::vector<std::string>{"banner.OnAdLoaded", "lost: banner.OnAdLoaded"}));
    first->hide();
    EXPECT_FALSE(first->visible());
    EXPECT_FALSE(sims.overlay()) << "banners are not full-screen ads";
}

TEST_F(AdmobSimulatorTest, ABannerIsOnScreenOnlyOnceLoadedAndShownUntilHiddenOrDestroyed) {
    auto banner = networks.admob->create_banner("ca-app-pub-test/banner", BannerSize::standard, AdPosition::Bottom);
    auto other = networks.admob->create_banner("ca-app-pub-test/other", BannerSize::smart, AdPosition::Top);
    banner->load({});
    // A show before the ad arrives is remembered: the banner appears with its answer at 0.5 s,
    // without a second call.
    banner->show();
    other->load({});
    EXPECT_TRUE(sims.banners_on_screen().empty()) << "shown, but no ad has arrived yet";
    run(0.5);
    ASSERT_EQ(sims.banners_on_screen().size(), 1u) << "the other one was loaded but never shown";
    EXPECT_EQ(sims.banners_on_screen()[0].unit_id, "ca-app-pub-test/banner");
    // This ad is already loaded, so the show counts at once, with no frame in between.
    other->show();
    EXPECT_EQ(sims.banners_on_screen().size(), 2u);
    banner->hide();
    other->destroy();
    EXPECT_TRUE(sims.banners_on_screen().empty());
    banner->show();
    EXPECT_EQ(sims.banners_on_screen().size(), 1u) << "a hidden banner keeps its ad";
}

// A shown banner keeps its band of the screen free of the game's canvases from the frame
// after its show, before its ad arrives, so the screens do not jump when it does.
TEST_F(AdmobSimulatorTest, AShownBannerTakesItsBandOfTheScreen) {
    auto bottom = networks.admob->create_banner("ca-app-pub-test/banner", BannerSize::standard, AdPosition::BottomLeft);
    auto top = networks.admob->create_banner("ca-app-pub-test/other", BannerSize::smart, AdPosition::Top);
    // Gives the top inset first and the bottom second; the expected pairs below follow that order.
    const auto insets = [&] { return std::pair(engine::screen_insets(app).top, engine::screen_insets(app).bottom); };
    bottom->load({});
    run(0.1);
    EXPECT_EQ(insets(), std::pair(0.0f, 0.0f)) << "loaded, not shown";
    bottom->show();
    run(0.1);
    // BottomLeft reserves the bottom band like any bottom position, here 50 for a standard banner.
    EXPECT_EQ(insets(), std::pair(0.0f, 50.0f));
    // This banner is never loaded in the test, so its band comes from the show alone.
    top->show();
    run(0.1);
    EXPECT_EQ(insets(), std::pair(50.0f, 50.0f)) << "a band is kept while its ad is still on its way";
    // Hiding and destroying both give the band back, one being tried on each edge.
    bottom->hide();
    top->destroy();
    run(0.1);
    EXPECT_EQ(insets(), std::pair(0.0f, 0.0f));
    auto centre = networks.admob->create_banner("ca-app-pub-test/centre", BannerSize::standard, AdPosition::Center);
    centre->show();
    run(0.1);
    EXPECT_EQ(insets(), std::pair(0.0f, 0.0f)) << "no band keeps a centred banner off the screens";
}

} // namespace

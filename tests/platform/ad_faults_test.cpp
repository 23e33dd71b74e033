// Scripted faults of the simulated networks: an answer late, twice, out of order or never,
// for the next few answers of one network's kind of ad, from code or from a file.
#include "ad_simulator_fixture.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

namespace {

using namespace platform::ads;

// Scripts faults into the simulated networks and checks when the disturbed answers arrive. The
// handlers log the kind of ad together with the clock, so one text proves both order and delay
// against the normal 0.5 s. A fault names a network, a kind of ad and what goes wrong, optionally
// with a delay and a count of answers. The tests put it in place through inject or
// load_faults_file before starting the load it should affect.
class AdFaultsTest : public test::AdSimulatorTest {
protected:
    std::shared_ptr<AdmobInterstitial> interstitial = networks.admob->create_interstitial("inter");
    AdmobRewardedVideo& video = networks.admob->rewarded_video();

    void SetUp() override {
        interstitial->loaded.add(this, [this] { heard.push_back("interstitial at " + now()); });
        video.loaded.add(this, [this] { heard.push_back("video at " + now()); });
    }

    // One decimal hides the rounding error that builds up when frame lengths are added, so times
    // can be compared as text. The clock starts at zero for each test.
    std::string now() {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", app.time().unscaled_time());
        return text;
    }
};

TEST_F(AdFaultsTest, LateAddsItsDelayToTheAnswer) {
    // The 2.0 s come on top of the normal delay: 0.5 + 2.0 = 2.5. Running for 3 s leaves room to
    // notice a second answer.
    sims.inject({AdNetwork::admob, AdKind::interstitial, FaultKind::late, 2.0});
    interstitial->load({});
    run(3);
    EXPECT_EQ(heard, std::vector<std::string>{"interstitial at 2.5"});
}

TEST_F(AdFaultsTest, TwiceDeliversTheSameAnswerAgain) {
    sims.inject({AdNetwork::admob, AdKind::interstitial, FaultKind::twice});
    interstitial->load({});
    run(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"interstitial at 0.5", "interstitial at 0.5"}));
}

TEST_F(AdFaultsTest, NeverDropsTheAnswerAndSaysSoInTheTimeline) {
    // The drop must also keep the ad from becoming loaded, not just silence the handler. The 5 s
    // are ten times the normal delay, which rules out an answer that is merely late.
    sims.inject({AdNetwork::admob, AdKind::interstitial, FaultKind::never});
    interstitial->load({});
    run(5);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(interstitial->is_loaded());
    EXPECT_EQ(event_names(AdNetwork::admob), std::vector<std::string>{"dropped: interstitial.OnAdLoaded"});
}

TEST_F(AdFaultsTest, OutOfOrderWaitsForTheNetworksNextAnswer) {
    sims.inject({AdNetwork::admob, AdKind::interstitial, FaultKind::out_of_order});
    interstitial->load({});
    run(2);
    EXPECT_TRUE(heard.empty()) << "held back while no other AdMob answer comes";
    // The clock stands at 2 s here. Unity gets until 3 s to answer, then the video load is
    // answered at 3.5 s and releases the held interstitial right after it, at the same time.
    networks.unity->initialize("1234567");
    run(1);
    EXPECT_TRUE(heard.empty()) << "another network's answer does not release it";
    video.load({}, "video");
    run(0.5);
    EXPECT_EQ(heard, (std::vector<std::string>{"video at 3.5", "interstitial at 3.5"}));
}

TEST_F(AdFaultsTest, AFaultChangesOnlyTheNextCountAnswersOfItsKind) {
    // The 0 fills the delay's place so that the count of 2 can follow. Rounds one and two lose the
    // interstitial at 0.5 and 1.0 s, and round three delivers it at 1.5 s, ahead of the video
    // because it was loaded first.
    sims.inject({AdNetwork::admob, AdKind::interstitial, FaultKind::never, 0, 2});
    for (int i = 0; i < 3; ++i) {
        interstitial->load({});
        video.load({}, "video");
        run(0.5);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"video at 0.5", "video at 1.0", "interstitial at 1.5", "video at 1.5"}));
}

TEST_F(AdFaultsTest, AFaultsFileIsAppliedWhole) {
    test::TempFolder folder;
    const auto file = folder.write("faults.json", R"({"faults": [
        {"network": "AdMob", "kind": "interstitial", "fault": "late", "delay_s": 1},
        {"network": "AdMob", "kind": "rewarded", "fault": "twice", "count": 1}]})");
    // The two entries act independently: the video is answered twice at 0.5 s, while the
    // interstitial, loaded first, comes at 0.5 + 1 = 1.5 s.
    sims.load_faults_file(file);
    interstitial->load({});
    video.load({}, "video");
    run(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"video at 0.5", "video at 0.5", "interstitial at 1.5"}));
}

TEST_F(AdFaultsTest, ARefusedFaultNamesItsFaultAndInjectsNone) {
    struct Case {
        const char* fault;
        const char* named;
    };
    const Case cases[] = {
        {R"({"network": "AdMob", "kind": "interstitial", "fault": "slow"})", "\"fault\""},
        {R"({"network": "Chartboost", "kind": "rewarded", "fault": "never"})", "\"rewarded\""},
        {R"({"network": "Admob", "kind": "interstitial", "fault": "never"})", "\"Admob\""},
        {R"({"network": "AdMob", "kind": "interstitial", "fault": "never", "count": 0})", "\"count\""},
        {R"({"network": "AdMob", "kind": "interstitial", "fault": "never", "times": 2})", "\"times\""},
        {R"({"network": "AdMob", "kind": "interstitial", "fault": "late"})", "delay_s"},
        {R"({"network": "AdMob", "kind": "interstitial"})", "\"fault\" is missing"},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const auto file = folder.write(
            "faults.json", std::string(R"({"faults": [{"network": "AdMob", "kind": "interstitial", "fault": "never"}, )") + c.fault + "]}");
        try {
            sims.load_faults_file(file);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("fault 2"), std::string::npos) << e.what();
        }
    }
    interstitial->load({});
    run(0.5);
    EXPECT_EQ(heard, std::vector<std::string>{"interstitial at 0.5"}) << "the good first fault of a refused file is not injected";
}

TEST_F(AdFaultsTest, InjectRefusesAFaultThatCanNeverApply) {
    // Three ways to be useless: a kind of ad the network does not have, a count of no answers, and
    // a negative delay.
    EXPECT_THROW(sims.inject({AdNetwork::unity, AdKind::banner, FaultKind::never}), std::invalid_argument);
    EXPECT_THROW(sims.inject({AdNetwork::admob, AdKind::banner, FaultKind::twice, 0, 0}), std::invalid_argument);
    EXPECT_THROW(sims.inject({AdNetwork::admob, AdKind::banner, FaultKind::late, -1}), std::invalid_argument);
}

} // namespace

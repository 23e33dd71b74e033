// The connectivity check: one ping at a time, counted in frame times up to its budget, and
// answered yes only for a reply under 120 ms within the budget.
#include "ad_fixture.hpp"

namespace {

using test::AdScene;

class Connectivity : public AdScene {
protected:
    struct Answer {
        bool resp;
        std::string ip;
    };

    CheckInternetConnectivity_TK& make_check(float timeOut = 1) {
        auto& check = app.world().create("Connectivity").add<CheckInternetConnectivity_TK>();
        check.timeOut = timeOut;
        return check;
    }

    CheckInternetConnectivity_TK::Callback recorder() {
        return [this](bool resp, std::shared_ptr<platform::Ping> p) { answers.push_back({resp, p ? p->ip() : std::string()}); };
    }

    void run_frames(int count, double seconds) {
        for (int i = 0; i < count; ++i)
            app.frame(seconds);
    }

    std::vector<Answer> answers;
};

TEST_F(Connectivity, TwoRequestsInOneFrameGetOneAnswer) {
    auto& check = make_check();
    check.CheckInternetConnection(recorder());
    check.CheckInternetConnection(recorder());
    run(0.5);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].resp);
}

TEST_F(Connectivity, AThirtyMillisecondReplyAnswersTrueAfterOneWaitStep) {
    auto& check = make_check();
    reply_ms(30);
    app.frame(0.02);
    check.CheckInternetConnection(recorder());
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(check.busy);
    app.frame(0.03);
    EXPECT_TRUE(answers.empty()) << "the wait step is 0.05 s of game time";
    app.frame(0.02);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].resp);
    EXPECT_EQ(answers[0].ip, "8.8.8.8");
    EXPECT_FALSE(check.busy);
    EXPECT_EQ(check.tempTime, 0.0f);
}

TEST_F(Connectivity, ATimeOutOfZeroAnswersFalseInsideTheRequest) {
    auto& check = make_check(0);
    app.frame(frame_seconds);
    check.CheckInternetConnection(recorder());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].resp);
    EXPECT_FALSE(check.busy);
}

TEST_F(Connectivity, ReplyTimesBelow120MillisecondsPass) {
    struct Case {
        int reply_ms;
        bool answer;
    };
    for (const Case c : {Case{0, true}, Case{119, true}, Case{120, false}, Case{400, false}}) {
        SCOPED_TRACE("reply after " + std::to_string(c.reply_ms) + " ms");
        answers.clear();
        auto& check = make_check();
        reply_ms(c.reply_ms);
        check.CheckInternetConnection(recorder());
        run(0.6);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].resp, c.answer);
    }
}

// Frames of 0.25 s are longer than the wait step, so every frame resumes the check once and
// adds 0.25 s: 0.25 at the request, then 0.5, 0.75 and 1.0; the step after that ends it.
TEST_F(Connectivity, ATargetThatNeverAnswersGivesFalseOnceTheFrameTimesReachTheBudget) {
    auto& check = make_check(1);
    reply_ms(std::nullopt);
    app.frame(0.25);
    check.CheckInternetConnection(recorder());
    EXPECT_EQ(check.tempTime, 0.25f);
    run_frames(3, 0.25);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(check.tempTime, 1.0f);
    app.frame(0.25);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].resp);
    EXPECT_EQ(check.tempTime, 0.0f);
}

// Frames of 1/32 s are shorter than the 0.05 s step: a step resumes every second frame and
// adds one frame, so the one second of budget takes 32 steps, 64 frames, two seconds.
TEST_F(Connectivity, ShortFramesMakeACheckLastLongerThanItsBudget) {
    auto& check = make_check(1);
    reply_ms(std::nullopt);
    const double frame = 1.0 / 32;
    app.frame(frame);
    check.CheckInternetConnection(recorder());
    int frames = 0;
    while (answers.empty() && frames < 200) {
        app.frame(frame);
        ++frames;
    }
    EXPECT_EQ(frames, 64);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].resp);
}

// With frames of 1/16 s the budget of 1/8 s is used up one step before the 100 ms reply is seen.
TEST_F(Connectivity, AFastReplySeenOnlyAfterTheBudgetRanOutIsNoAnswer) {
    auto& check = make_check(0.125f);
    reply_ms(100);
    app.frame(0.0625);
    check.CheckInternetConnection(recorder());
    run_frames(2, 0.0625);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].resp);
}

TEST_F(Connectivity, ACheckStoppedWithItsObjectStaysBusyAndDropsEveryLaterRequest) {
    auto& check = make_check();
    reply_ms(std::nullopt);
    check.CheckInternetConnection(recorder());
    check.object().set_active(false);
    check.object().set_active(true);
    EXPECT_TRUE(check.busy);
    reply_ms(30);
    check.CheckInternetConnection(recorder());
    run(2.0);
    EXPECT_TRUE(answers.empty());
}

TEST_F(Connectivity, TheFirstLiveCheckIsTheInstanceUntilItIsGone) {
    auto& first = make_check();
    auto& second = make_check();
    EXPECT_EQ(CheckInternetConnectivity_TK::_instance(app), &first);
    app.world().destroy(first.object());
    app.frame(frame_seconds);
    EXPECT_EQ(CheckInternetConnectivity_TK::_instance(app), nullptr) << "the second was created while the first was alive";
    auto& third = make_check();
    EXPECT_EQ(CheckInternetConnectivity_TK::_instance(app), &third);
    (void)second;
}

} // namespace

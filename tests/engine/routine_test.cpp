// Routines: waits on game time, the end of the frame and other routines, and their owners.
#include "support/probe.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Routine;

// Drives coroutines through game frames and checks when they resume. Host is a component whose
// routines can log the points they reach in steps, so a test starts one on it, advances the
// application frame by frame and compares the list. The handle from start_routine tells how a
// routine ended, even once its object is gone.
struct Host : engine::Component {
    static constexpr std::string_view type_name = "RoutineHost";
    std::vector<std::string> steps;

    Routine<> count_down() {
        steps.push_back("begin");
        co_await engine::wait_seconds(1.0);
        steps.push_back("after 1s");
        co_await engine::end_of_frame();
        steps.push_back("end of frame");
        co_await engine::next_frame();
        steps.push_back("next frame");
    }
    Routine<int> produce(int value) {
        co_await engine::wait_seconds(0.5);
        co_return value * 2;
    }
    // Finishes without a wait, so whoever awaits it must get the value in the same frame.
    Routine<int> produce_at_once(int value) { co_return value + 1; }
    Routine<> consume() {
        const int a = co_await produce(21);
        steps.push_back("got " + std::to_string(a));
        const int b = co_await produce_at_once(1);
        steps.push_back("got " + std::to_string(b));
    }
    // Switches off the object that owns it while it is still running; the wait after that must not
    // come back.
    Routine<> switch_self_off() {
        steps.push_back("off");
        object().set_active(false);
        co_await engine::next_frame();
        steps.push_back("never");
    }
};

class Routines : public ::testing::Test {
protected:
    engine::Application app{test::test_config()};
    engine::Object& object = app.world().create("host");
    Host& host = object.add<Host>();

    void run(double seconds, double step = 0.1) {
        for (double t = 0; t < seconds - 1e-9; t += step)
            app.frame(step);
    }
};

TEST_F(Routines, WaitsRunOnGameTimeAndStopWhileTimeIsHeld) {
    host.start_routine(host.count_down());
    EXPECT_EQ(host.steps, std::vector<std::string>{"begin"}) << "a routine runs at once up to its first wait";
    app.time().set_time_scale(0);
    run(5.0);
    EXPECT_EQ(host.steps.size(), 1u) << "time scale 0 holds a wait";
    app.time().set_time_scale(1);
    run(0.9);
    EXPECT_EQ(host.steps.size(), 1u);
    app.frame(0.1);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"begin", "after 1s", "end of frame"})) << "end of frame comes in the same frame";
    app.frame(0.1);
    EXPECT_EQ(host.steps.back(), "next frame");
    EXPECT_EQ(app.scheduler().running_count(), 0u);
}

TEST_F(Routines, AwaitingAnotherRoutineGivesWhatItProduced) {
    auto handle = host.start_routine(host.consume());
    run(0.4);
    EXPECT_TRUE(host.steps.empty());
    run(0.2);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"got 42", "got 2"}));
    EXPECT_TRUE(handle.completed());

    auto direct = host.start_routine(host.produce(5));
    run(0.6);
    ASSERT_TRUE(direct.result().has_value());
    EXPECT_EQ(*direct.result(), 10);
}

TEST_F(Routines, EndWithTheirObjectSwitchedOffOrDestroyed) {
    auto first = host.start_routine(host.count_down());
    object.set_active(false);
    EXPECT_TRUE(first.done());
    // A routine that was cut off is done but not completed; completed is kept for one that reached
    // its end.
    EXPECT_FALSE(first.completed());
    object.set_active(true);
    run(2.0);
    EXPECT_EQ(host.steps, std::vector<std::string>{"begin"}) << "switching the object back on does not revive it";

    auto second = host.start_routine(host.produce(1));
    // Once the object is destroyed, object and host must not be used again, so the checks below go
    // through the handle.
    app.world().destroy(object);
    app.frame(0.1);
    EXPECT_TRUE(second.done());
    EXPECT_FALSE(second.result().has_value());
}

TEST_F(Routines, ARoutineThatSwitchesOffItsOwnObjectEndsSafely) {
    auto handle = host.start_routine(host.switch_self_off());
    run(0.5);
    EXPECT_TRUE(handle.done());
    EXPECT_EQ(host.steps, std::vector<std::string>{"off"});
}

TEST_F(Routines, AZeroSecondWaitStillWaitsForTheNextFrame) {
    int resumed = 0;
    // The counter is a parameter and not a capture: a coroutine's frame keeps its parameters,
    // while captures live in the lambda object.
    auto routine = [](int& counter) -> Routine<> {
        co_await engine::wait_seconds(0);
        ++counter;
    };
    host.start_routine(routine(resumed));
    EXPECT_EQ(resumed, 0);
    // No game time passes, so it is the new frame itself that ends the wait.
    app.frame(0.0);
    EXPECT_EQ(resumed, 1);
}

} // namespace

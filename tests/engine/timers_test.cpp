// Timed calls by operation name, and named messages.
#include "support/probe.hpp"

#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

using test::Probe;
using test::probe_log;

namespace {

// Checks calls that a component schedules on itself by operation name, and messages sent to the
// components of an object. A test asks for a call, advances the application by frames and reads
// what the Probe wrote into a shared log.
class TimedCalls : public ::testing::Test {
protected:
    // The log outlives a test. SetUp runs after the members are built, so anything logged while
    // making the Probe is cleared too.
    void SetUp() override { probe_log().clear(); }
    engine::Application app{test::test_config()};
    engine::Object& object = app.world().create("timer");
    Probe& probe = object.add<Probe>();

    // The Probe is given no label here, so its lines start with the object's name.
    int pings() const { return static_cast<int>(std::count(probe_log().begin(), probe_log().end(), "timer.ping")); }
};

TEST_F(TimedCalls, RunAfterTheirDelayOfGameTime) {
    probe.invoke("ping", 0.3);
    app.frame(0.1);
    app.frame(0.1);
    EXPECT_EQ(pings(), 0);
    app.frame(0.1);
    EXPECT_EQ(pings(), 1) << "0.1 + 0.1 + 0.1 reaches a 0.3 s delay despite rounding";
    // Far past the delay, to show that the call fires once and does not repeat.
    app.frame(1.0);
    EXPECT_EQ(pings(), 1);
}

TEST_F(TimedCalls, AreHeldByTimeScaleZero) {
    probe.invoke("ping", 0.1);
    app.time().set_time_scale(0);
    for (int i = 0; i < 10; ++i)
        app.frame(0.1);
    EXPECT_EQ(pings(), 0);
    app.time().set_time_scale(1);
    app.frame(0.1);
    EXPECT_EQ(pings(), 1);
}

TEST_F(TimedCalls, CarryTheirArgumentAndCanBeCancelled) {
    probe.invoke("say", 0.1, std::string("hello"));
    probe.invoke("ping", 0.1);
    EXPECT_TRUE(probe.is_invoking("ping"));
    // Both calls are due at the same moment; cancelling goes by name, so "say" must still come.
    probe.cancel_invoke("ping");
    EXPECT_FALSE(probe.is_invoking("ping"));
    app.frame(0.2);
    EXPECT_EQ(pings(), 0);
    EXPECT_NE(std::find(probe_log().begin(), probe_log().end(), "timer.say hello"), probe_log().end());
}

TEST_F(TimedCalls, AnUnknownOperationIsRefusedWhereItIsAsked) {
    EXPECT_THROW(probe.invoke("no_such_operation", 1.0), engine::OperationError);
}

TEST_F(TimedCalls, AreDroppedWithADestroyedComponent) {
    probe.invoke("ping", 0.5);
    app.world().destroy(object);
    app.frame(0.1);
    app.frame(1.0);
    EXPECT_EQ(pings(), 0);
    // The entry itself is gone, not merely skipped when due.
    EXPECT_EQ(app.timers().pending_count(), 0u);
}

TEST(Messages, ReachEveryComponentThatHasTheOperation) {
    probe_log().clear();
    engine::Application app{test::test_config()};
    engine::Object& object = app.world().create("target");
    object.add<Probe>().label = "first";
    // The Text has no "ping", so it is passed over and the count below is 2, not 3.
    object.add<engine::Text>();
    object.add<Probe>().label = "second";
    EXPECT_EQ(app.world().send_message(object, "ping"), 2);
    EXPECT_EQ(app.world().send_message(object, "unheard"), 0);
    const std::vector<std::string> pings{"first.ping", "second.ping"};
    std::vector<std::string> seen;
    for (const auto& line : probe_log())
        if (line.ends_with(".ping")) seen.push_back(line);
    EXPECT_EQ(seen, pings);
}

} // namespace

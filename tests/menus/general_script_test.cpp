// The error reporter: the run keeps its first live reporter, which subscribes to the log,
// and failures and log messages handed to it go nowhere.
#include "support/probe.hpp"

#include "kit/guard.hpp"
#include "menus/general_script.hpp"

#include <gtest/gtest.h>

namespace {

// Each test builds its own Application, so neither an instance nor a log callback carries over
// from another test. A reporter counts as the instance as soon as it is added, but it subscribes
// to the log only in its start step, which needs a frame.
class ErrorReporter : public ::testing::Test {
protected:
    GeneralScript& make_reporter(const std::string& name) { return app.world().create(name).add<GeneralScript>(); }
    engine::Application app{test::test_config()};
};

TEST_F(ErrorReporter, ASecondReporterLeavesTheInstanceOnTheFirst) {
    GeneralScript& first = make_reporter("first");
    make_reporter("second");
    EXPECT_EQ(GeneralScript::_instance(app), &first);
    app.frame(0.01);
    EXPECT_EQ(GeneralScript::_instance(app), &first);
}

TEST_F(ErrorReporter, TheNextScenesReporterTakesOverOnceTheFirstIsGone) {
    make_reporter("first");
    app.frame(0.01);
    app.world().unload_scene_objects();
    EXPECT_EQ(GeneralScript::_instance(app), nullptr);
    GeneralScript& next = make_reporter("next");
    EXPECT_EQ(GeneralScript::_instance(app), &next);
    // Emptied so that the count of one below can only come from the info line. No frame has run
    // since the new reporter was added, so its own start step has not subscribed yet.
    app.log().clear_recent();
    app.log().info("after the load");
    EXPECT_EQ(app.log().recent().size(), 1u) << "the callback of the first reporter is still safe to call";
}

TEST_F(ErrorReporter, StartSubscribesToTheLogAndItsMessagesAreDiscarded) {
    GeneralScript& reporter = make_reporter("reporter");
    EXPECT_FALSE(app.log().has_callback());
    app.frame(0.01);
    EXPECT_TRUE(reporter.isExceptionHandlingSetup);
    EXPECT_TRUE(app.log().has_callback());
    app.log().clear_recent();
    app.log().error("something broke");
    ASSERT_EQ(app.log().recent().size(), 1u);
    EXPECT_EQ(app.log().recent()[0].second, "something broke");
}

TEST_F(ErrorReporter, AGuardedOperationThatFailsFirstDoesNothingAndShowsNothing) {
    make_reporter("reporter");
    app.frame(0.01);
    app.log().clear_recent();
    std::vector<std::string> effects;
    // The exception has to end inside guarded, since one that escaped would fail the test. Work
    // done before the throw is not undone, which is why "opened" stays in the list.
    kit::guarded(kit::function_text("RateUs_TK", "RateUs"), [&] {
        effects.push_back("opened");
        throw engine::MissingReference("a referenced object is missing or was destroyed");
    });
    // The form without a function text, given a plain standard exception instead of an engine one,
    // swallows it just the same.
    kit::guarded([&] {
        throw std::runtime_error("first step");
        effects.push_back("never");
    });
    EXPECT_EQ(effects, std::vector<std::string>{"opened"});
    EXPECT_TRUE(app.log().recent().empty());
}

} // namespace

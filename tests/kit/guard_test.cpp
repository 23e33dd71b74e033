// The kit's guard: a failing operation stops at the failing step, its earlier effects stay,
// the failure goes to the run's reporter and nothing reaches the log.
#include "support/probe.hpp"

#include "engine/ui/button.hpp"
#include "kit/guard.hpp"

#include <gtest/gtest.h>

namespace {

// Makes operations fail at a chosen step and checks what survives: the steps already done, the
// report handed over and an empty log. A button press calls an operation on the fragile component
// by name, the operation runs its steps inside a guard, and the guard passes a caught exception to
// the application's live reporter. The recording reporter keeps those reports in memory for
// comparison. Which reporter is live is shared by the whole application, so the order in which
// reporters are created matters.
struct Report {
    std::string message;
    std::string function;
    // Compares both strings, which lets whole vectors of reports be checked at once.
    bool operator==(const Report&) const = default;
};

class RecordingReporter : public engine::Component, public kit::ExceptionReporter {
public:
    static constexpr std::string_view type_name = "RecordingReporter";
    // Keeps the answer of the installation, so a test can tell the reporter that took the place
    // from one that came too late.
    void awake() override { installed = kit::install_reporter(app(), object(), *this); }
    void SendExceptionEmail(const std::string& exception, const std::string& function) override {
        reports.push_back({exception, function});
    }
    bool installed = false;
    std::vector<Report> reports;
};

// Three steps; `fail_at` picks the one that throws (0: none).
class Fragile : public engine::Component {
public:
    static constexpr std::string_view type_name = "Fragile";
    // Publishes the operations under text names; the button finds them by these, so they have to
    // match the strings the tests pass.
    static void describe(engine::ClassBuilder<Fragile>& c) {
        c.operation("run", &Fragile::run).operation("run_named", &Fragile::run_named);
    }

    int fail_at = 0;
    std::vector<int> done;

    void run() {
        // Gives no name, so the report carries "function not set" as its function.
        kit::guarded([&] { steps(); });
    }
    void run_named() {
        kit::guarded(kit::function_text(type_name, "run_named"), [&] { steps(); });
    }

private:
    void steps() {
        for (int step = 1; step <= 3; ++step) {
            // Throws before the step is recorded: with fail_at 2, done holds only 1.
            if (step == fail_at) throw std::runtime_error("step " + std::to_string(step) + " failed");
            done.push_back(step);
        }
    }
};

class Guard : public ::testing::Test {
protected:
    // Runs for every test, so the same two types are added to the process-wide registry again each
    // time.
    Guard() {
        engine::ComponentRegistry::global().add<Fragile>();
        engine::ComponentRegistry::global().add<RecordingReporter>();
    }

    Fragile& fragile_behind_button(const std::string& operation) {
        engine::Object& target = app.world().create("fragile");
        auto& fragile = target.add<Fragile>();
        engine::Object& button_object = app.world().create("button");
        button_object.add<engine::Button>().on_click.push_back({target, "Fragile", operation, {}});
        button_ = button_object.get<engine::Button>();
        return fragile;
    }
    // A failed assertion here leaves only this helper; the calling test goes on.
    void press() { ASSERT_TRUE(button_->press()); }

    engine::Application app{test::test_config()};

private:
    engine::Button* button_ = nullptr;
};

TEST_F(Guard, AFailingStepEndsTheOperationQuietlyAndKeepsWhatWasDone) {
    const struct {
        int fail_at;
        std::vector<int> done;
    } cases[] = {{1, {}}, {2, {1}}, {3, {1, 2}}, {0, {1, 2, 3}}};
    auto& reporter = app.world().create("reporter").add<RecordingReporter>();
    Fragile& fragile = fragile_behind_button("run");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fail_at);
        fragile.fail_at = c.fail_at;
        // The cases share one component, reporter and log, so leftovers of the previous case would
        // spoil the comparison.
        fragile.done.clear();
        reporter.reports.clear();
        app.log().clear_recent();
        press();
        EXPECT_EQ(fragile.done, c.done);
        EXPECT_TRUE(app.log().recent().empty());
        const std::vector<Report> expected =
            c.fail_at == 0 ? std::vector<Report>{}
                           : std::vector<Report>{{"step " + std::to_string(c.fail_at) + " failed", "function not set"}};
        EXPECT_EQ(reporter.reports, expected);
    }
}

TEST_F(Guard, ANamedGuardPassesTheTypeAndOperation) {
    auto& reporter = app.world().create("reporter").add<RecordingReporter>();
    Fragile& fragile = fragile_behind_button("run_named");
    fragile.fail_at = 2;
    press();
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(reporter.reports, (std::vector<Report>{{"step 2 failed", "Fragile : run_named()"}}));
}

TEST_F(Guard, ExceptionsOfAnyTypeAreCaught) {
    auto& reporter = app.world().create("reporter").add<RecordingReporter>();
    // An int has no message to read, so a fixed text takes its place.
    kit::guarded("Somewhere : Thing()", [] { throw 42; });
    EXPECT_EQ(reporter.reports, (std::vector<Report>{{"an exception of unknown type", "Somewhere : Thing()"}}));
}

TEST_F(Guard, WithNoReporterAliveTheFailureIsDropped) {
    Fragile& fragile = fragile_behind_button("run");
    fragile.fail_at = 2;
    press();
    // The exception still goes no further, even with nobody to tell.
    EXPECT_EQ(fragile.done, std::vector<int>{1});
    EXPECT_TRUE(app.log().recent().empty());
}

TEST_F(Guard, TheFirstLiveReporterStaysUntilItsObjectIsGone) {
    engine::Object& first_object = app.world().create("first");
    auto& first = first_object.add<RecordingReporter>();
    auto& second = app.world().create("second").add<RecordingReporter>();
    EXPECT_TRUE(first.installed);
    EXPECT_FALSE(second.installed);
    EXPECT_EQ(kit::live_reporter(app), &first);

    app.world().destroy(first_object);
    app.frame(0.01);
    // The second reporter is alive but is not promoted, because it asks for the place only when it
    // awakes. The third, created afterwards, gets it.
    EXPECT_EQ(kit::live_reporter(app), nullptr);
    auto& third = app.world().create("third").add<RecordingReporter>();
    EXPECT_TRUE(third.installed);
    kit::guarded([] { throw std::runtime_error("late"); });
    EXPECT_EQ(third.reports.size(), 1u);
    EXPECT_TRUE(second.reports.empty());
}

} // namespace

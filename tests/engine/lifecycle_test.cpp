// The lifecycle order of components: creation, enable, start, steps, disable, destruction.
#include "support/probe.hpp"

#include <gtest/gtest.h>

using test::Probe;
using test::probe_log;

namespace {

// Steps an engine application frame by frame and compares what its components logged with the
// exact order expected. Probe components write entries of the form "object.step" to one shared
// log, which the fixture clears before each test. Objects are mostly built detached, given their
// components, attached to the world and then driven by app.frame. Tests that care only about what
// follows clear the log again midway. Thrower supplies an update that fails.
struct Thrower : engine::Component {
    static constexpr std::string_view type_name = "Thrower";
    void update() override { throw std::runtime_error("boom"); }
};

class Lifecycle : public ::testing::Test {
protected:
    // The log is shared between tests while the application is built anew for each, so earlier
    // entries must go.
    void SetUp() override { probe_log().clear(); }
    engine::Application app{test::test_config()};
    // Must stay below app, since members are initialised in order of declaration.
    engine::World& world = app.world();

    engine::Object& make(const std::string& name, engine::Object* parent = nullptr, bool active = true) {
        auto detached = world.make_detached(name);
        // State and component are set before attaching, so an inactive object never passes through
        // an active moment in the world.
        detached->set_active(active);
        detached->add<Probe>();
        return world.attach(std::move(detached), parent);
    }
};

TEST_F(Lifecycle, EveryCreationStepRunsBeforeAnyStartAndStartsBeforeFrameSteps) {
    std::vector<std::shared_ptr<engine::Object>> roots;
    for (const char* name : {"a", "b"}) {
        roots.push_back(world.make_detached(name));
        roots.back()->add<Probe>();
    }
    world.attach_all(std::move(roots));
    app.frame(0.02);
    EXPECT_EQ(probe_log(), (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable", "a.start", "b.start", "a.physics",
                                                     "b.physics", "a.update", "b.update"}));
}

TEST_F(Lifecycle, ExecutionOrderPutsAnEarlyStartFirst) {
    auto late = world.make_detached("late");
    late->add<Probe>();
    auto early = world.make_detached("early");
    early->add<test::EarlyProbe>();
    std::vector<std::shared_ptr<engine::Object>> roots;
    // The late object is attached first, so only execution order can put the early start ahead.
    roots.push_back(std::move(late));
    roots.push_back(std::move(early));
    world.attach_all(std::move(roots));
    probe_log().clear();
    app.frame(0.001);
    ASSERT_GE(probe_log().size(), 2u);
    EXPECT_EQ(probe_log()[0], "early.start");
    EXPECT_EQ(probe_log()[1], "late.start");
}

TEST_F(Lifecycle, InactiveObjectWakesWhenSwitchedOnAndStartsNextFrame) {
    engine::Object& hidden = make("hidden", nullptr, false);
    app.frame(0.001);
    EXPECT_TRUE(probe_log().empty());
    // Awake and enable run inside this call, before any frame; start waits for the next one.
    hidden.set_active(true);
    EXPECT_EQ(probe_log(), (std::vector<std::string>{"hidden.awake", "hidden.enable"}));
    probe_log().clear();
    app.frame(0.001);
    EXPECT_EQ(probe_log(), (std::vector<std::string>{"hidden.start", "hidden.update"}));
}

TEST_F(Lifecycle, ParentSwitchedOffDisablesChildrenAndStopsTheirSteps) {
    engine::Object& parent = make("parent");
    make("child", &parent);
    app.frame(0.001);
    probe_log().clear();
    parent.set_active(false);
    EXPECT_EQ(probe_log(), (std::vector<std::string>{"parent.disable", "child.disable"}));
    probe_log().clear();
    app.frame(0.001);
    EXPECT_TRUE(probe_log().empty());
    // Coming back logs enable only, with no second awake.
    parent.set_active(true);
    EXPECT_EQ(probe_log(), (std::vector<std::string>{"parent.enable", "child.enable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    engine::Object& doomed = make("doomed");
    engine::ObjectRef ref = doomed;
    app.frame(0.001);
    // Only marks the object: find() stops returning it at once, but the reference holds and the
    // object still gets one last update in the next frame.
    world.destroy(doomed);
    EXPECT_TRUE(ref);
    EXPECT_EQ(world.find("doomed"), nullptr) << "an object marked for destruction is no longer found";
    probe_log().clear();
    app.frame(0.001);
    EXPECT_EQ(probe_log(), (std::vector<std::string>{"doomed.update", "doomed.disable", "doomed.destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_THROW((void)ref->name(), engine::MissingReference);
}

TEST_F(Lifecycle, DisabledComponentIsAwokenButNeverStarted) {
    auto detached = world.make_detached("off");
    // Disabled before attaching, so awake is the only step that runs.
    detached->add<Probe>().set_enabled(false);
    world.attach(std::move(detached));
    app.frame(0.001);
    EXPECT_EQ(probe_log(), (std::vector<std::string>{"off.awake"}));
}

TEST_F(Lifecycle, ExceptionInAStepIsLoggedAndTheFrameGoesOn) {
    world.create("thrower").add<Thrower>();
    make("after");
    app.frame(0.001);
    bool logged = false;
    for (const auto& [type, line] : app.log().recent())
        logged |= type == engine::LogType::exception && line.find("Thrower.update") != std::string::npos &&
                  line.find("boom") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_NE(std::find(probe_log().begin(), probe_log().end(), "after.update"), probe_log().end());
}

TEST_F(Lifecycle, ClassWideValuesStartFreshWithEachApplication) {
    struct Counter {
        int value = 0;
    };
    app.class_wide<Counter>().value = 7;
    EXPECT_EQ(engine::class_wide<Counter>().value, 7);
    // Built while app is still alive; the free function then reads the newer application's value,
    // 0 instead of 7.
    engine::Application second(test::test_config());
    EXPECT_EQ(engine::class_wide<Counter>().value, 0);
}

TEST_F(Lifecycle, KeptObjectsSurviveASceneLoad) {
    engine::Object& kept = make("kept");
    make("dropped");
    world.keep_across_scene_loads(kept);
    // No frame runs before the checks, so the dropped object must be out of reach of find() as
    // soon as this returns.
    world.unload_scene_objects();
    EXPECT_NE(world.find("kept"), nullptr);
    EXPECT_EQ(world.find("dropped"), nullptr);
}

} // namespace

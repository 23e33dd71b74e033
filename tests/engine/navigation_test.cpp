// Navigation agents on a baked mesh: walking round walls, stopping, snapping, speed, leaving the crowd.
#include "engine/navigation/nav_box.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"
#include "engine/scene_file.hpp"
#include "support/probe.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <set>

namespace {

using engine::NavMeshAgent;
using engine::Vec3;

// At this frame length 60 frames are one simulated second, so frames(60) below reads as a second
// and frames(30) as half of one.
constexpr double frame_seconds = 1.0 / 60.0;

// A 20 x 20 floor whose top is at y = 0, cut across at z = 0 by a wall from x = -10 to
// x = 6, which leaves a gap from x = 6 to the floor's edge at x = 10.
class Navigation : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared: world refers into app, level is
    // created in world and mesh is added to level. Moving app below them would leave them using an
    // object that is not built yet.
    engine::Application app{test::test_config()};
    engine::World& world = app.world();
    engine::Object& level = world.create("level");
    engine::NavMeshBuilder& mesh = level.add<engine::NavMeshBuilder>();

    // No frame runs here, so a test can still change a box or the builder's settings before its
    // first frame bakes the mesh.
    Navigation() {
        // A box is centred on its position: 1 m high at y = -0.5 it spans y from -1 to 0, which
        // puts the top at 0.
        add_box("floor", {0, -0.5f, 0}, {20, 1, 20}, true);
        // Centred on x = -2 and 16 m long, the wall runs from -2 - 8 = -10 to -2 + 8 = 6, and is
        // 0.5 m thick from z = -0.25 to 0.25.
        add_box("wall", {-2, 1, 0}, {16, 2, 0.5f}, false);
    }

    // The box becomes a child of level, which lets tests find it through level's transform. Level
    // is never moved, so local positions are also world positions.
    engine::Object& add_box(const std::string& name, const Vec3& position, const Vec3& size, bool walkable) {
        engine::Object& box = world.create(name, &level);
        box.transform().set_local_position(position);
        auto& shape = box.add<engine::NavBox>();
        shape.size = size;
        shape.walkable = walkable;
        return box;
    }

    // Agents are created outside level, so they outlive it when a test destroys it. The position
    // is set before the component is added, and the agent joins a mesh from there during a later
    // frame.
    NavMeshAgent& add_agent(const std::string& name, const Vec3& position) {
        engine::Object& object = world.create(name);
        object.transform().set_position(position);
        return object.add<NavMeshAgent>();
    }

    static Vec3 position(const NavMeshAgent& agent) { return agent.transform().position(); }
    // Along the floor: the baked surface lies up to one cell height (0.1) above the geometry.
    static float flat_distance(const NavMeshAgent& agent, const Vec3& point) {
        // Height is left out so that the baked surface's offset cannot use up a tolerance as small
        // as 0.1.
        const Vec3 p = position(agent);
        return glm::length(glm::vec2(p.x - point.x, p.z - point.z));
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i)
            app.frame(frame_seconds);
    }

    // Simulated seconds until `done` holds, or `limit` when it never does.
    double run_until(const std::function<bool()>& done, double limit) {
        // The condition is tested before each frame, so one that already holds gives 0 and runs no
        // frame. A result at or just above the limit means time ran out; callers that drop the
        // result check the position afterwards instead.
        double elapsed = 0;
        while (elapsed < limit && !done()) {
            app.frame(frame_seconds);
            elapsed += frame_seconds;
        }
        return elapsed;
    }
};

TEST_F(Navigation, AgentsJoinTheMeshBakedOnTheFirstFrame) {
    // Placed 1.5 m up, so that the height check after the first frame shows the agent was moved
    // down to the surface.
    NavMeshAgent& agent = add_agent("zombie", {0, 1.5f, -6});
    EXPECT_FALSE(agent.set_destination({0, 0, 6})) << "no mesh exists before the builder's start";
    frames(1);
    ASSERT_TRUE(mesh.is_built());
    EXPECT_GT(mesh.polygon_count(), 0);
    EXPECT_TRUE(agent.is_on_nav_mesh());
    EXPECT_NEAR(position(agent).y, 0.0f, 0.15f) << "a joining agent is put down on the floor";
    EXPECT_EQ(mesh.agent_count(), 1);
}

TEST_F(Navigation, AgentGoesRoundTheWallThroughTheGapAndArrivesWithinStoppingDistance) {
    NavMeshAgent& agent = add_agent("zombie", {0, 0, -6});
    agent.stopping_distance = 0.5f;
    frames(1);
    ASSERT_TRUE(agent.set_destination({0, 0, 6}));
    // The path is worked out during a frame, so remaining_distance is read only after one has run.
    frames(1);
    // The shortest way bends at the wall's end: (0, -6) to (6, 0) is about 8.49 m, and the same
    // again to (0, 6), 16.97 m in all. Keeping clear of the wall adds a little, hence the range
    // from 17 to 19.5.
    EXPECT_GT(agent.remaining_distance(), 17.0f) << "the way round is longer than the 12 m straight line";
    EXPECT_LT(agent.remaining_distance(), 19.5f);

    // This start value lies off the floor, so an agent that never crosses z = 0 fails the check
    // against 6 below.
    float x_when_crossing = -100;
    Vec3 last = position(agent);
    const double seconds = run_until(
        [&] {
            const Vec3 now = position(agent);
            // A change of sign in z between two frames marks the crossing. One frame at 3.5 m/s
            // covers about 0.06 m, so now.x is close to the true crossing point.
            if ((last.z < 0) != (now.z < 0)) x_when_crossing = now.x;
            last = now;
            // Arrival is a destination with no path left and none being worked out. Testing
            // has_path alone could take the wait for a new path for an arrival.
            return agent.has_destination() && !agent.has_path() && !agent.path_pending();
        },
        10.0);
    // 18 m at 3.5 m/s takes about 5.1 s, which leaves room for speeding up and slowing down. A
    // timeout gives about 10 and fails here too.
    EXPECT_LT(seconds, 8.0) << "about 18 m at 3.5 m/s";
    EXPECT_GT(x_when_crossing, 6.0f) << "the agent crossed z = 0 through the gap, not the wall";
    EXPECT_LE(flat_distance(agent, {0, 0, 6}), 0.5f + 0.1f);
    EXPECT_GT(flat_distance(agent, {0, 0, 6}), 0.3f) << "it stops at its stopping distance, not on the spot";
    EXPECT_LE(agent.remaining_distance(), 0.6f);
    EXPECT_LT(glm::length(agent.velocity()), 1e-3f);
}

// What a developer's view draws of navigation: each polygon edge once, none through the wall,
// and an agent's corners leading through the gap.
TEST_F(Navigation, TheMeshEdgesKeepOutOfTheWallAndAnAgentsCornersLeadThroughTheGap) {
    NavMeshAgent& agent = add_agent("zombie", {0, 0, -6});
    EXPECT_TRUE(agent.path_corners().empty()) << "off a mesh there is no path";
    frames(1);
    ASSERT_NE(mesh.mesh(), nullptr);
    const std::vector<Vec3> edges = mesh.mesh()->polygon_edges();
    ASSERT_FALSE(edges.empty());
    ASSERT_EQ(edges.size() % 2, 0u);
    std::set<std::array<float, 6>> seen;
    for (std::size_t i = 0; i < edges.size(); i += 2) {
        const Vec3 a = edges[i], b = edges[i + 1];
        for (const Vec3& p : {a, b}) {
            EXPECT_LE(std::abs(p.x), 10.01f);
            EXPECT_LE(std::abs(p.z), 10.01f);
            EXPECT_NEAR(p.y, 0.0f, 0.3f);
        }
        EXPECT_TRUE(seen.insert({a.x, a.y, a.z, b.x, b.y, b.z}).second && seen.insert({b.x, b.y, b.z, a.x, a.y, a.z}).second)
            << "an edge shared by two polygons is drawn once";
        if ((a.z < 0) != (b.z < 0)) {
            EXPECT_GT(a.x + (b.x - a.x) * (0 - a.z) / (b.z - a.z), 6.0f) << "an edge crosses the wall";
        }
    }
    ASSERT_TRUE(agent.set_destination({0, 0, 6}));
    frames(2);
    const std::vector<Vec3> corners = agent.path_corners();
    ASSERT_FALSE(corners.empty());
    EXPECT_GT(corners.front().x, 6.0f) << "the first corner is at the gap's end of the wall";
    EXPECT_LT(corners.front().z, 0.0f);
}

TEST_F(Navigation, StopHoldsTheAgentOnItsPathAndResumeWalksOn) {
    NavMeshAgent& agent = add_agent("zombie", {-8, 0, -6});
    frames(1);
    ASSERT_TRUE(agent.set_destination({8, 0, -6}));
    // A second of walking first, so that stop has a moving agent to halt.
    frames(60);
    agent.stop();
    // Taken straight after stop with no frame between, so the check below also rules out any
    // sliding on while braking.
    const Vec3 held = position(agent);
    frames(60);
    EXPECT_NEAR(engine::distance(position(agent), held), 0.0f, 1e-3f);
    EXPECT_LT(glm::length(agent.velocity()), 1e-3f);
    EXPECT_TRUE(agent.has_path()) << "stopping keeps the path";
    ASSERT_TRUE(agent.set_destination({8, 0, -6.5f})) << "a stopped agent still takes a destination";
    frames(30);
    EXPECT_NEAR(engine::distance(position(agent), held), 0.0f, 1e-3f);

    agent.resume();
    frames(60);
    // A second at 3.5 m/s is at most 3.5 m; the lower bound of 2 leaves room for starting from
    // rest.
    EXPECT_GT(engine::distance(position(agent), held), 2.0f);
    run_until([&] { return !agent.has_path(); }, 10.0);
    EXPECT_LE(flat_distance(agent, {8, 0, -6.5f}), 0.1f);
}

TEST_F(Navigation, DisabledAgentLeavesTheCrowdAndDoesNotMove) {
    NavMeshAgent& agent = add_agent("zombie", {-8, 0, -6});
    frames(1);
    ASSERT_TRUE(agent.set_destination({8, 0, -6}));
    frames(30);
    // The next checks run before another frame, so leaving the crowd has to happen inside this
    // call.
    agent.set_enabled(false);
    const Vec3 held = position(agent);
    EXPECT_FALSE(agent.is_on_nav_mesh());
    EXPECT_EQ(mesh.agent_count(), 0);
    EXPECT_FALSE(agent.set_destination({8, 0, -6}));
    frames(60);
    // The comparison is exact because nothing may write a disabled agent's position. Once it has
    // rejoined the mesh, a millimetre is allowed.
    EXPECT_EQ(position(agent), held);

    agent.set_enabled(true);
    frames(60);
    EXPECT_TRUE(agent.is_on_nav_mesh());
    EXPECT_FALSE(agent.has_destination()) << "a re-enabled agent starts without a destination";
    EXPECT_NEAR(engine::distance(position(agent), held), 0.0f, 1e-3f);
}

TEST_F(Navigation, AgentNeverWalksFasterThanItsSpeed) {
    for (const float speed : {1.0f, 3.5f, 6.0f}) {
        SCOPED_TRACE(speed);
        NavMeshAgent& agent = add_agent("runner", {-8, 0, -6});
        // The speed is set before the frame in which the agent joins, so it walks at that speed
        // from its first step.
        agent.speed = speed;
        frames(1);
        ASSERT_TRUE(agent.set_destination({8, 0, -6}));
        Vec3 second_ago = position(agent);
        float fastest_second = 0;
        // The distance covered in 60 frames is the mean speed in m/s over that second. The fastest
        // second is kept because others can be slower: at 6 m/s the first includes the start, and
        // the 16 m walk ends during the third.
        for (int second = 0; second < 3; ++second) {
            frames(60);
            fastest_second = std::max(fastest_second, engine::distance(position(agent), second_ago));
            second_ago = position(agent);
        }
        EXPECT_LE(fastest_second, speed + 0.02f);
        EXPECT_GE(fastest_second, speed * 0.9f) << "it does reach its speed on an open floor";
        // Destruction takes effect at the end of a frame, so one is run before the next round.
        // Otherwise the old runner could still be in the crowd when the next one starts from the
        // same place.
        world.destroy(agent.object());
        frames(1);
    }
}

TEST_F(Navigation, DestinationOffTheMeshSnapsToTheNearestPointWithinReachOrIsRefused) {
    struct Case {
        const char* what;
        Vec3 target;
        bool accepted;
        Vec3 low, high; // the box the snapped destination falls in
    };
    // The baked area stops short of edges and walls, so the point beyond x = 10 lands between 9.2
    // and 9.6. The point in the wall is at z = 0.1, nearer the wall's +z face at 0.25, and lands
    // past that face. A point above the floor keeps its x and z. The last target has the floor
    // straight above it and is still refused, so reach is limited in height as well.
    const Case cases[] = {
        {"beyond the floor's edge", {11, 0, -6}, true, {9.2f, -0.05f, -6.1f}, {9.6f, 0.15f, -5.9f}},
        {"above the floor", {-3, 1.5f, -6}, true, {-3.01f, -0.05f, -6.01f}, {-2.99f, 0.15f, -5.99f}},
        {"inside the wall", {-3, 1, 0.1f}, true, {-3.01f, -0.05f, 0.7f}, {-2.99f, 0.15f, 1.2f}},
        {"far outside the level", {40, 0, 40}, false, {}, {}},
        {"far below the floor", {0, -10, -6}, false, {}, {}},
    };
    NavMeshAgent& agent = add_agent("zombie", {-8, 0, -6});
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts again from the same valid destination, so a refusal is compared with
        // that and not with the result of the case before.
        ASSERT_TRUE(agent.set_destination({-8, 0, -5}));
        // Read back from the agent, since an accepted destination is itself snapped and its height
        // may differ from the 0 passed in.
        const Vec3 before = agent.destination();
        EXPECT_EQ(agent.set_destination(c.target), c.accepted);
        const Vec3 d = agent.destination();
        if (!c.accepted) {
            EXPECT_EQ(d, before) << "a refused destination keeps the old one";
            // Refused cases leave low and high empty, so the range checks below would mean nothing
            // for them.
            continue;
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(d[axis], c.low[axis]) << "axis " << axis;
            EXPECT_LE(d[axis], c.high[axis]) << "axis " << axis;
        }
    }
}

TEST_F(Navigation, DestroyingAnAgentOrTheLevelMidWalkIsSafe) {
    // Both agents walk side by side 2 m apart, so one is removed while the crowd is still moving
    // the other.
    NavMeshAgent& doomed = add_agent("doomed", {-8, 0, -6});
    NavMeshAgent& survivor = add_agent("survivor", {-8, 0, -4});
    frames(1);
    ASSERT_TRUE(doomed.set_destination({8, 0, -6}));
    ASSERT_TRUE(survivor.set_destination({8, 0, -4}));
    frames(30);
    // The reference doomed must not be used after the next frame, which carries out the
    // destruction.
    world.destroy(doomed.object());
    frames(1);
    EXPECT_EQ(mesh.agent_count(), 1);
    run_until([&] { return !survivor.has_path(); }, 10.0);
    EXPECT_LE(flat_distance(survivor, {8, 0, -4}), 0.1f);

    // Sent back the way it came, so that the survivor is in the middle of a walk when the mesh
    // goes.
    ASSERT_TRUE(survivor.set_destination({-8, 0, -4}));
    frames(30);
    // This takes the builder and its mesh away. The survivor is not a child of level, so its
    // reference stays valid and it can be asked about its state afterwards.
    world.destroy(level);
    frames(1);
    EXPECT_FALSE(survivor.is_on_nav_mesh());
    const Vec3 held = position(survivor);
    frames(30);
    EXPECT_EQ(position(survivor), held);
    EXPECT_FALSE(survivor.set_destination({-8, 0, -4}));
}

TEST_F(Navigation, TimeScaleZeroHoldsAgents) {
    NavMeshAgent& agent = add_agent("zombie", {-8, 0, -6});
    frames(1);
    ASSERT_TRUE(agent.set_destination({8, 0, -6}));
    frames(30);
    // Frames still run with their usual length; only scaled time stands still, and the agents have
    // to follow that. No rounding is involved, so the position must match exactly.
    app.time().set_time_scale(0);
    const Vec3 held = position(agent);
    frames(60);
    EXPECT_EQ(position(agent), held);
    app.time().set_time_scale(1);
    frames(30);
    // Half a second at 3.5 m/s is up to 1.75 m, so 1 m is passed only if the walk goes on without
    // a new destination.
    EXPECT_GT(engine::distance(position(agent), held), 1.0f);
}

TEST_F(Navigation, FullCrowdLetsAWaitingAgentInWhenAnotherLeaves) {
    // Set before the first frame, in which the mesh is built. With a single place, the agent
    // created first gets it and the second waits.
    mesh.max_agents = 1;
    NavMeshAgent& first = add_agent("first", {-8, 0, -6});
    NavMeshAgent& second = add_agent("second", {-8, 0, -3});
    frames(1);
    EXPECT_TRUE(first.is_on_nav_mesh());
    EXPECT_FALSE(second.is_on_nav_mesh());
    // No frame runs before the next check, so the free place has to pass to the waiting agent at
    // once.
    first.set_enabled(false);
    EXPECT_TRUE(second.is_on_nav_mesh());
    EXPECT_TRUE(second.set_destination({8, 0, -3}));
}

TEST_F(Navigation, AgentOffEveryMeshWaitsWithAWarningUntilWarpedOntoOne) {
    NavMeshAgent& agent = add_agent("lost", {50, 0, 50});
    frames(1);
    EXPECT_FALSE(agent.is_on_nav_mesh());
    bool warned = false;
    for (const auto& [type, line] : app.log().recent())
        warned |= type == engine::LogType::warning && line.find("\"lost\"") != std::string::npos &&
                  line.find("snap_distance") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_TRUE(agent.warp({5, 0, 5}));
    EXPECT_TRUE(agent.is_on_nav_mesh());
    EXPECT_TRUE(agent.set_destination({-5, 0, 5}));
    EXPECT_FALSE(agent.warp({50, 0, 50})) << "a warp off its mesh is refused";
    EXPECT_NEAR(position(agent).x, 5.0f, 1e-3f);
}

TEST_F(Navigation, WarpKeepsTheDestination) {
    NavMeshAgent& agent = add_agent("zombie", {-8, 0, -6});
    frames(1);
    ASSERT_TRUE(agent.set_destination({-8, 0, 6}));
    frames(10);
    // The agent has barely left the -z side when it is put on the +z side, past the wall. The old
    // path is no use from there, so a new one to the same destination is needed: 2 m straight on,
    // about 0.6 s at 3.5 m/s.
    ASSERT_TRUE(agent.warp({-8, 0, 4}));
    EXPECT_NEAR(position(agent).z, 4.0f, 1e-3f);
    const double seconds = run_until([&] { return agent.has_destination() && !agent.has_path() && !agent.path_pending(); }, 5.0);
    EXPECT_LT(seconds, 2.0) << "2 m left after the warp, not the 20 m way round";
    EXPECT_LE(flat_distance(agent, {-8, 0, 6}), 0.1f);
}

TEST_F(Navigation, MirroredFloorStillBakesAWalkableTop) {
    engine::Object& floor = level.transform().find("floor")->object();
    // Mirroring one axis reverses the winding of the box's triangles, so its top would seem to
    // face down unless the bake allows for it. The floor is symmetric in x, so it still covers the
    // same ground.
    floor.transform().set_local_scale({-1, 1, 1});
    frames(1);
    EXPECT_TRUE(mesh.is_built());
    EXPECT_TRUE(mesh.nearest_point({-5, 0, -5}).has_value());
}

TEST_F(Navigation, LevelWithoutAWalkableFloorIsRefusedWithWhatToAdd) {
    // Switched off before the first frame, so the builder starts with nothing but obstacles.
    level.transform().find("floor")->object().get<engine::NavBox>()->walkable = false;
    frames(1);
    EXPECT_FALSE(mesh.is_built());
    // The message must say where the problem arose and what kind of component is lacking. Its log
    // type is not checked here.
    bool explained = false;
    for (const auto& [type, line] : app.log().recent())
        explained |= line.find("NavMeshBuilder.start") != std::string::npos && line.find("walkable NavBox") != std::string::npos;
    EXPECT_TRUE(explained);
}

// Builds the objects without adding them to the world: the caller owns them through the returned
// pointers until it passes them to attach_all. The text is parsed from memory and uses no
// templates, so the template folder is only a place to point at.
std::vector<std::shared_ptr<engine::Object>> level_from_data(engine::World& world, const char* text) {
    engine::TemplateLibrary no_templates(std::filesystem::temp_directory_path());
    return engine::SceneBuilder(world, no_templates).build_scene(engine::Json::parse(text), "level.json");
}

// The floor's data does not mention walkable, so this also relies on a NavBox being walkable by
// default.
TEST(NavigationScene, ALevelFromDataBakesItsMeshAndItsAgentWalks) {
    engine::Application app(test::test_config());
    app.world().attach_all(level_from_data(app.world(), R"({"objects": [
      {"name": "level", "components": [{"type": "NavMeshBuilder", "cell_size": 0.25, "avoidance": "low", "max_agents": 8}],
       "children": [{"name": "floor", "position": [0, -0.5, 0], "components": [{"type": "NavBox", "size": [10, 1, 10]}]}]},
      {"name": "zombie", "position": [-4, 0, 0], "components": [{"type": "NavMeshAgent", "speed": 2, "stopping_distance": 1}]}
    ]})"));
    app.frame(frame_seconds);
    auto* agent = app.world().find("zombie")->get<NavMeshAgent>();
    ASSERT_TRUE(agent->set_destination({4, 0, 0}));
    int frames = 0;
    // The cap of 600 frames, 10 s, keeps an agent that never arrives from hanging the test; it
    // then fails the frame check below.
    while (frames < 600 && (agent->path_pending() || agent->has_path())) {
        app.frame(frame_seconds);
        ++frames;
    }
    EXPECT_LT(frames, 5 * 60) << "7 m at 2 m/s";
    // The agent stops its stopping distance short of the target: 4 - 1 = 3.
    EXPECT_NEAR(agent->transform().position().x, 3.0f, 0.12f);
}

TEST(NavigationScene, AnUnknownAvoidanceIsRefusedWithTheChoices) {
    engine::Application app(test::test_config());
    try {
        level_from_data(app.world(),
                        R"({"objects": [{"name": "level", "components": [{"type": "NavMeshBuilder", "avoidance": "extreme"}]}]})");
        ADD_FAILURE() << "the file was accepted";
    } catch (const engine::SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("none, low, medium, high"), std::string::npos) << e.what();
    }
}

TEST(NavigationDeterminism, SameScenesAndFramesGiveTheSamePositions) {
    auto run = [] {
        engine::Application app(test::test_config());
        engine::Object& level = app.world().create("level");
        level.add<engine::NavMeshBuilder>();
        engine::Object& floor = app.world().create("floor", &level);
        floor.transform().set_local_position({0, -0.5f, 0});
        floor.add<engine::NavBox>().size = {20, 1, 20};
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 6; ++i) {
            engine::Object& o = app.world().create("zombie" + std::to_string(i));
            o.transform().set_position({-8.0f + static_cast<float>(i) * 0.6f, 0, -8.0f + static_cast<float>(i % 2)});
            agents.push_back(&o.add<NavMeshAgent>());
        }
        app.frame(frame_seconds);
        std::vector<Vec3> positions;
        for (int frame = 0; frame < 240; ++frame) {
            const Vec3 target(6.0f * std::sin(frame * 0.02f), 0, 6.0f * std::cos(frame * 0.02f));
            for (NavMeshAgent* agent : agents)
                agent->set_destination(target);
            app.frame(frame_seconds);
        }
        for (NavMeshAgent* agent : agents)
            positions.push_back(agent->transform().position());
        return positions;
    };
    EXPECT_EQ(run(), run());
}

} // namespace

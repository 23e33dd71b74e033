// The route walkers and the glider on tiny scenes built in code, at 30 frames per second.
#include "support/probe.hpp"

#include "engine/application.hpp"
#include "engine/navigation/nav_box.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"
#include "game/char_walk.hpp"
#include "game/level_handeling.hpp"
#include "game/move_towasdssss.hpp"
#include "game/path_follower.hpp"
#include "game/path_follower2.hpp"
#include "game/register_game_components.hpp"
#include "game/soldier_running.hpp"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

// Steps route walkers frame by frame and compares their positions with what speed times frame time
// gives. Walkers get their route and speed before the first frame, in which they start and also
// take their first step. Some speeds belong to one component and others are shared by the whole
// application, and the tests on mission completion rest on that difference. The last test hands
// the route to a navigation agent, which moves by its own speed.
constexpr double frame_seconds = 1.0 / 30.0;

class RouteWalkers : public ::testing::Test {
public:
    // The application member is already built when this runs, and no object exists yet, so the
    // components are registered before a test adds one.
    RouteWalkers() { register_game_components(); }

    // Turns points into marker objects, since walkers follow object references and not
    // coordinates. Names restart at waypoint_0 for each route, so they repeat when a test builds
    // several; reach a marker through its reference.
    std::vector<engine::ObjectRef> route(const std::vector<Vec3>& points) {
        std::vector<engine::ObjectRef> path;
        for (const Vec3& p : points) {
            engine::Object& marker = app.world().create("waypoint_" + std::to_string(path.size()));
            marker.transform().set_position(p);
            path.emplace_back(marker);
        }
        return path;
    }

    engine::Object& body(const std::string& name, Vec3 at) {
        engine::Object& o = app.world().create(name);
        o.transform().set_position(at);
        return o;
    }

    soldier_running& soldier(Vec3 at, const std::vector<Vec3>& points, float speed) {
        auto& w = body("soldier", at).add<soldier_running>();
        w.path = route(points);
        w.speed = speed;
        return w;
    }
    // The speed given here lasts until the walker starts, which sets it to 1.
    char_walk& walker(Vec3 at, const std::vector<Vec3>& points, float speed) {
        auto& w = body("walker", at).add<char_walk>();
        w.path = route(points);
        w.speed = speed;
        return w;
    }
    // Takes no speed, because followers read one value shared through the application.
    pathFollower& follower(Vec3 at, const std::vector<Vec3>& points) {
        auto& w = body("follower", at).add<pathFollower>();
        w.path = route(points);
        return w;
    }

    void frame() { app.frame(frame_seconds); }

    bool logged(const std::string& part) {
        for (const auto& [type, line] : app.log().recent())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    engine::Application app{test::test_config()};
};

struct walker_kind {
    const char* name;
    // Makes a walker at `at` on the route; its own speed is what the test asks for where it has one.
    std::function<engine::Component&(RouteWalkers&, Vec3, const std::vector<Vec3>&)> make;
    // Speed divided by 30: 1 / 30 = 0.033333 for the first two kinds and the shared 5 / 30 =
    // 0.166667 for pathFollower.
    float step; // units per frame at 30 frames per second
};

class RouteWalkerKinds : public RouteWalkers {
protected:
    // The lambdas name their return type because a deduced one would be a value, a copy of the
    // walker, instead of the component in the world.
    std::vector<walker_kind> kinds() {
        return {
            {"soldier_running",
             [](RouteWalkers& t, Vec3 at, const std::vector<Vec3>& p) -> engine::Component& { return t.soldier(at, p, 1); }, 0.033333f},
            {"char_walk", [](RouteWalkers& t, Vec3 at, const std::vector<Vec3>& p) -> engine::Component& { return t.walker(at, p, 1); },
             0.033333f},
            {"pathFollower", [](RouteWalkers& t, Vec3 at, const std::vector<Vec3>& p) -> engine::Component& { return t.follower(at, p); },
             0.166667f},
        };
    }
};

// The reach test uses the distance before the move: at 0.4 the walker turns to the next
// waypoint at once, though no walker's step covers the 0.4 in one frame.
TEST_F(RouteWalkerKinds, SwitchesToTheNextWaypointInTheFrameItStartsWithinReach) {
    // The two distances lie on either side of the reach. After one step 0.52 has shrunk to 0.487
    // or 0.353, so a reach test made after the move would be likely to switch there as well.
    const struct {
        float distance;
        bool switches;
    } cases[] = {{0.4f, true}, {0.52f, false}};
    for (const auto& kind : kinds())
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(c.distance));
            // The second waypoint lies 3 units to the side at the same z, so a change in x can
            // only come from heading for it.
            engine::Component& w = kind.make(*this, Vec3(0, 0, 0), {Vec3(0, 0, c.distance), Vec3(3, 0, c.distance)});
            frame();
            const Vec3 after_first = w.transform().position();
            // Both cases take a full step towards the first waypoint; the switch shows in the
            // frame after.
            EXPECT_NEAR(after_first.z, kind.step, 1e-4);
            EXPECT_FLOAT_EQ(after_first.x, 0);
            frame();
            const Vec3 after_second = w.transform().position();
            if (c.switches) {
                EXPECT_GT(after_second.x, 0.01f) << "the second frame heads for the second waypoint";
                EXPECT_GT(w.transform().forward().x, 0.9f);
            } else {
                // This frame still moves towards the first waypoint, even if the distance before
                // it is now small enough to switch for the next one.
                EXPECT_FLOAT_EQ(after_second.x, 0) << "still heading for the first waypoint";
            }
            // Removes the walker, while its markers stay in the world without effect on the next
            // one's route.
            app.world().destroy(w.object());
        }
}

TEST_F(RouteWalkerKinds, AfterTheLastWaypointHeadsForTheFirstAgain) {
    const std::vector<Vec3> triangle{Vec3(3, 0, 0), Vec3(3, 0, 3), Vec3(0, 0, 3)};
    for (const auto& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        engine::Component& w = kind.make(*this, Vec3(0, 0, 0), triangle);
        std::vector<int> visits;
        // Five visits are about 16.2 units, some 490 frames for the slower kinds, so 1500 is a
        // limit that ends the loop if a walker gets stuck.
        for (int i = 0; i < 1500 && visits.size() < 5; ++i) {
            frame();
            for (int p = 0; p < 3; ++p)
                if (glm::length(w.transform().position() - triangle[static_cast<std::size_t>(p)]) < 0.5f &&
                    (visits.empty() || visits.back() != p))
                    visits.push_back(p);
        }
        EXPECT_EQ(visits, (std::vector<int>{0, 1, 2, 0, 1}));
        app.world().destroy(w.object());
    }
}

TEST_F(RouteWalkers, AtSpeedTwoStepsAtMostOneFifteenthPerFrameAndStopsOnTheWaypoint) {
    // 0.95 is no whole number of steps: the fifteenth step is the 0.0167 that is left.
    soldier_running& w = soldier(Vec3(0, 0, 0), {Vec3(0.95f, 0, 0), Vec3(0.95f, 0, 0.95f)}, 2);
    // A small reach makes the walker come right up to the waypoint. With a wide one it would turn
    // early and cut the corner.
    w.reachDistance = 0.01f;
    Vec3 before = w.transform().position();
    for (int i = 1; i <= 40; ++i) {
        SCOPED_TRACE(i);
        frame();
        const Vec3 now = w.transform().position();
        const float step = glm::length(now - before);
        // The bound holds for the later frames as well, including the turn, where the step may be
        // shorter.
        EXPECT_LE(step, 0.06667f + 1e-5f);
        if (i <= 14) {
            EXPECT_NEAR(step, 0.066667f, 1e-5f);
        }
        EXPECT_LE(now.x, 0.95f) << "never past the first waypoint";
        EXPECT_LE(now.z, 0.95f) << "never past the second";
        if (i == 15) {
            // Fourteen steps of 0.066667 cover 0.933333, leaving 0.016667 of the 0.95. That is
            // still more than the reach of 0.01, so the walker moves on and the step is cut to
            // land on the point.
            EXPECT_NEAR(step, 0.016667f, 1e-5f);
            EXPECT_EQ(now, Vec3(0.95f, 0, 0)) << "lands exactly on the waypoint";
        }
        before = now;
    }
}

TEST_F(RouteWalkers, CharWalkWalksAtOneWhateverTheDesignerSpeed) {
    char_walk& w = walker(Vec3(0, 0, 0), {Vec3(0, 0, 10), Vec3(10, 0, 10)}, 4);
    frame();
    EXPECT_FLOAT_EQ(w.speed, 1);
    EXPECT_NEAR(w.transform().position().z, 0.033333f, 1e-5f);
    // With the frame above these make 30 frames, one second.
    for (int i = 0; i < 29; ++i)
        frame();
    EXPECT_NEAR(w.transform().position().z, 1.0f, 1e-4f) << "one unit in one second";
}

TEST_F(RouteWalkers, EveryFollowersStartPutsTheSharedSpeedBackToFive) {
    // Writes the shared value before the follower has started, so the 5 read below must come from
    // its start.
    pathFollower::speed(app) = 0;
    pathFollower& w = follower(Vec3(0, 0, 0), {Vec3(0, 0, 10), Vec3(10, 0, 10)});
    frame();
    EXPECT_FLOAT_EQ(pathFollower::speed(app), 5);
    // The new speed already counts in the starting frame: 5 / 30.
    EXPECT_NEAR(w.transform().position().z, 0.166667f, 1e-5f);
}

TEST_F(RouteWalkers, OnceTheMissionIsCompleteEveryFollowerStandsStillAndZombiesWalkOn) {
    // The first corner is about 20 units off, so in the 36 frames of this test no walker turns and
    // straight-line distance equals distance walked.
    const std::vector<Vec3> loop{Vec3(0, 0, 20), Vec3(20, 0, 20), Vec3(20, 0, 0), Vec3(0, 0, 0)};
    pathFollower& first = follower(Vec3(0, 0, 0), loop);
    pathFollower& second = follower(Vec3(1, 0, 0), loop);
    soldier_running& zombie = soldier(Vec3(2, 0, 0), loop, 2);
    char_walk& walking = walker(Vec3(3, 0, 0), loop, 1);
    // Lets the starts run first; a follower starting after completion would put the shared speed
    // back to 5.
    for (int i = 0; i < 5; ++i)
        frame();
    n_level_handeling::level_handeling::state(app).is_complete = true;
    frame();
    EXPECT_FLOAT_EQ(pathFollower::speed(app), 0);

    // Taken after the frame that noticed the completion, so a last step made in that frame does
    // not count as movement.
    const Vec3 first_at = first.transform().position(), second_at = second.transform().position();
    const Vec3 zombie_at = zombie.transform().position(), walking_at = walking.transform().position();
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(first.transform().position(), first_at);
    EXPECT_EQ(second.transform().position(), second_at);
    // Thirty frames are one second, so the zombie covers its speed of 2 and the other walker its
    // 1.
    EXPECT_NEAR(glm::length(zombie.transform().position() - zombie_at), 2.0f, 1e-3f);
    EXPECT_NEAR(glm::length(walking.transform().position() - walking_at), 1.0f, 1e-3f);
}

TEST_F(RouteWalkers, ADeadZombieStandsStill) {
    soldier_running& zombie = soldier(Vec3(0, 0, 0), {Vec3(0, 0, 10), Vec3(10, 0, 10)}, 2);
    frame();
    // Death is stood in for by a speed of 0, set after the start.
    zombie.speed = 0;
    const Vec3 at = zombie.transform().position();
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(zombie.transform().position(), at);
}

TEST_F(RouteWalkers, AWalkerWithoutWaypointsSaysSoOnceAndStaysPut) {
    soldier_running& zombie = soldier(Vec3(1, 0, 1), {}, 2);
    // Renamed before the first frame, because the message quotes the object's name.
    zombie.object().set_name("lonely_zombie");
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_TRUE(logged("soldier_running on \"lonely_zombie\" has no waypoints"));
    // With an empty route there is no waypoint to head for, so the walker reports it and switches
    // itself off.
    EXPECT_FALSE(zombie.enabled());
    EXPECT_EQ(zombie.transform().position(), Vec3(1, 0, 1));
}

TEST_F(RouteWalkers, TheGliderReachesItsTargetAtTwoUnitsASecondWithoutTurningAndStaysThere) {
    engine::Object& target = body("target", Vec3(1, 0, 0));
    engine::Object& glider_object = body("glider", Vec3(0, 0, 0));
    glider_object.transform().set_euler_angles(Vec3(0, 90, 0));
    // Kept to show that gliding leaves the rotation alone, although the movement is not along the
    // way it faces.
    const engine::Quat facing = glider_object.transform().rotation();
    glider_object.add<move_towasdssss>().target = target;
    for (int i = 0; i < 7; ++i)
        frame();
    // Seven frames of 2 / 30 units.
    EXPECT_NEAR(glider_object.transform().position().x, 0.466667f, 1e-4f);
    for (int i = 0; i < 30; ++i)
        frame();
    // By now 37 frames have passed, enough for 2.47 units, so the exact match proves that it stops
    // on the target instead of overshooting.
    EXPECT_EQ(glider_object.transform().position(), Vec3(1, 0, 0));
    EXPECT_EQ(glider_object.transform().rotation(), facing);
    target.transform().set_position(Vec3(1, 0, 1));
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(glider_object.transform().position(), Vec3(1, 0, 1)) << "follows a target that moves";
}

// A 20 x 20 floor whose top is at y = 0, baked into a navigation mesh.
class AgentRoutes : public RouteWalkers {
public:
    // The floor is a child of the object with the builder. Centred at y = -0.5 with a thickness of
    // 1, it reaches from -10 to 10 in x and z, so the test's square lies well inside.
    AgentRoutes() {
        engine::Object& level = app.world().create("level");
        level.add<engine::NavMeshBuilder>();
        engine::Object& floor = app.world().create("floor", &level);
        floor.transform().set_local_position({0, -0.5f, 0});
        floor.add<engine::NavBox>().size = {20, 1, 20};
    }
    // Leaves height out, as a point on the navigation mesh may differ a little in y from the
    // waypoint.
    static float flat_distance(const Vec3& a, const Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
};

TEST_F(AgentRoutes, HandsEachWaypointToTheAgentInTurnAndKeepsWalkingAfterTheMission) {
    const std::vector<Vec3> square{Vec3(4, 0, 0), Vec3(4, 0, 4), Vec3(0, 0, 4), Vec3(0, 0, 0)};
    engine::Object& walker_object = body("agent_walker", Vec3(0, 0, 0));
    auto& agent = walker_object.add<engine::NavMeshAgent>();
    // The agent's own speed, separate from the shared value of pathFollower2, which its start sets
    // to 0.5.
    agent.speed = 3;
    walker_object.add<pathFollower2>().path = route(square);
    frame();
    EXPECT_FLOAT_EQ(pathFollower2::speed(app), 0.5f);
    EXPECT_LT(flat_distance(agent.destination(), square[0]), 0.01f);

    std::vector<int> headed_for;
    // Ten seconds at 3 units a second allow about 30 units, and one round of the square is 16.
    // What is recorded is the agent's destination, not its position, so an entry marks the moment
    // a waypoint is handed over.
    for (int i = 0; i < 300; ++i) {
        frame();
        for (int p = 0; p < 4; ++p)
            if (flat_distance(agent.destination(), square[static_cast<std::size_t>(p)]) < 0.01f &&
                (headed_for.empty() || headed_for.back() != p))
                headed_for.push_back(p);
    }
    // The next line copies the first five entries and would run past the end of a shorter list.
    ASSERT_GE(headed_for.size(), 5u);
    EXPECT_EQ(std::vector<int>(headed_for.begin(), headed_for.begin() + 5), (std::vector<int>{0, 1, 2, 3, 0}));

    n_level_handeling::level_handeling::state(app).is_complete = true;
    frame();
    EXPECT_FLOAT_EQ(pathFollower2::speed(app), 0);
    const Vec3 at = walker_object.transform().position();
    for (int i = 0; i < 15; ++i)
        frame();
    // Half a second at 3 units a second is up to 1.5 units; more than 0.5 shows that the shared
    // speed of 0 does not hold the agent.
    EXPECT_GT(flat_distance(walker_object.transform().position(), at), 0.5f) << "the agent walks at its own speed";
}

} // namespace

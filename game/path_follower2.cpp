// The route walker on a navigation agent.
#include "game/path_follower2.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "game/level_handeling.hpp"
#include "game/scene_lookup.hpp"
#include "game/waypoint_walk.hpp"

#include <glm/geometric.hpp>

namespace {
// Steers a navigation agent along a list of waypoints: each update sends it the current waypoint,
// turns the object and then decides whether to go on to the next. The shared speed is reset by
// each start and zeroed on completion, but the walking does not use it.
struct shared_speed {
    float value = pathFollower2::start_speed;
};
} // namespace

void pathFollower2::describe(engine::ClassBuilder<pathFollower2>& c) {
    c.field("path", &pathFollower2::path).field("reachDistance", &pathFollower2::reachDistance);
}

float& pathFollower2::speed(engine::Application& app) { return app.class_wide<shared_speed>().value; }

void pathFollower2::start() {
    speed(app()) = start_speed;
    game::check_route(*this, path);
}

void pathFollower2::update() {
    const engine::Vec3 target = game::waypoint(path, currentPoint).position();
    const engine::Vec3 offset = target - transform().position();
    game::component_of<engine::NavMeshAgent>(object()).set_destination(target);
    // Faces the waypoint directly, even where the agent's way there bends.
    transform().look_at(target);
    // Comes last, so a new currentPoint reaches the agent with the next update.
    game::advance_waypoint(glm::length(offset), reachDistance, currentPoint, path.size());
    if (n_level_handeling::level_handeling::state(app()).is_complete) speed(app()) = 0;
}

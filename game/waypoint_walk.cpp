// The route walkers' shared step.
#include "game/waypoint_walk.hpp"

#include "engine/application.hpp"
#include "game/scene_lookup.hpp"

#include <glm/geometric.hpp>

namespace game {

// Moves a walker round a closed route, one step per call. The step reads the current waypoint,
// moves and turns the walker, then updates the caller's index, the only route progress kept
// between frames. The route check belongs before the first step, because an empty path makes the
// waypoint lookup throw.
engine::Transform& waypoint(const std::vector<engine::ObjectRef>& path, int currentPoint) {
    return element(path, currentPoint, "path").transform();
}

void advance_waypoint(float offset_length, float reachDistance, int& currentPoint, std::size_t waypoint_count) {
    // The test is strict, so a reachDistance of 0 never advances. With four waypoints and a reach
    // of 0.5, an offset of 0.3 at index 3 gives 4, which wraps to 0 below.
    if (offset_length < reachDistance) ++currentPoint;
    if (currentPoint >= static_cast<int>(waypoint_count)) currentPoint = 0;
}

void walk_step(engine::Transform& walker, const std::vector<engine::ObjectRef>& path, int& currentPoint, float speed, float reachDistance,
               float frame_time) {
    const engine::Vec3 target = waypoint(path, currentPoint).position();
    const engine::Vec3 offset = target - walker.position();
    walker.set_position(engine::move_towards(walker.position(), target, speed * frame_time));
    walker.look_at(target);
    advance_waypoint(glm::length(offset), reachDistance, currentPoint, path.size());
}

bool check_route(engine::Component& walker, const std::vector<engine::ObjectRef>& path) {
    if (!path.empty()) return true;
    walker.app().log().error(walker.component_class().name + " on \"" + walker.object().path() +
                             "\" has no waypoints in its path and stays where it is");
    walker.set_enabled(false);
    return false;
}

} // namespace game

// The step the route walkers share: head for the current waypoint, look at it, and move on
// to the next one (wrapping to the first) once it is within reach.
#pragma once

#include "engine/object.hpp"

#include <string_view>
#include <vector>

namespace game {

// The waypoint `currentPoint` names; a missing or destroyed one fails the step.
engine::Transform& waypoint(const std::vector<engine::ObjectRef>& path, int currentPoint);

// The reach test uses the offset taken before the move, so a walker within reach switches
// waypoints in that frame whether or not this frame's move got it there.
void walk_step(engine::Transform& walker, const std::vector<engine::ObjectRef>& path, int& currentPoint, float speed, float reachDistance,
               float frame_time);

// Advances past a reached waypoint and wraps after the last one.
void advance_waypoint(float offset_length, float reachDistance, int& currentPoint, std::size_t waypoint_count);

// A walker without waypoints cannot move at all: said once, and the walker switches itself off.
bool check_route(engine::Component& walker, const std::vector<engine::ObjectRef>& path);

} // namespace game

// The route walker of zombies.
#include "game/soldier_running.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "game/waypoint_walk.hpp"

// Checks the route once at the start, which switches off a walker without waypoints, then takes
// one shared walk step per update.
void soldier_running::describe(engine::ClassBuilder<soldier_running>& c) {
    c.field("path", &soldier_running::path).field("speed", &soldier_running::speed).field("reachDistance", &soldier_running::reachDistance);
}

void soldier_running::start() { game::check_route(*this, path); }

// At speed 0 the step still turns the walker towards its waypoint.
void soldier_running::update() { game::walk_step(transform(), path, currentPoint, speed, reachDistance, app().time().delta_time()); }

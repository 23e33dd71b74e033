// The walking-pace route walker.
#include "game/char_walk.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "game/waypoint_walk.hpp"

// Exposes the route, pace and reach distance as fields; start checks the route, then each update
// passes them to walk_step with currentPoint and the frame time.
void char_walk::describe(engine::ClassBuilder<char_walk>& c) {
    c.field("path", &char_walk::path).field("speed", &char_walk::speed).field("reachDistance", &char_walk::reachDistance);
}

void char_walk::start() {
    is_chk = false;
    speed = walking_pace;
    game::check_route(*this, path);
}

void char_walk::update() { game::walk_step(transform(), path, currentPoint, speed, reachDistance, app().time().delta_time()); }

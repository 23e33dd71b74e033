// The route walker with the shared speed.
#include "game/path_follower.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "game/level_handeling.hpp"
#include "game/waypoint_walk.hpp"

namespace {
// Walks an object along its path, one step per frame, at a speed stored once per application.
// Starting any follower sets that speed back to 5 for all of them.
struct shared_speed {
    float value = pathFollower::start_speed;
};
} // namespace

void pathFollower::describe(engine::ClassBuilder<pathFollower>& c) {
    c.field("path", &pathFollower::path).field("reachDistance", &pathFollower::reachDistance);
}

float& pathFollower::speed(engine::Application& app) { return app.class_wide<shared_speed>().value; }

void pathFollower::start() {
    speed(app()) = start_speed;
    game::check_route(*this, path);
}

void pathFollower::update() {
    float& shared = speed(app());
    game::walk_step(transform(), path, currentPoint, shared, reachDistance, app().time().delta_time());
    // Checked after the step, so this follower still moves at the old speed this frame.
    if (n_level_handeling::level_handeling::state(app()).is_complete) shared = 0;
}

// The glider.
#include "game/move_towasdssss.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "game/scene_lookup.hpp"

// Moves its object straight towards the target's current position each frame; the step is speed
// times frame time, so 0.5 seconds covers 1 unit.
void move_towasdssss::describe(engine::ClassBuilder<move_towasdssss>& c) { c.field("target", &move_towasdssss::target); }

void move_towasdssss::update() {
    const engine::Vec3 goal = game::required(target, "target").transform().position();
    transform().set_position(engine::move_towards(transform().position(), goal, speed * app().time().delta_time()));
}

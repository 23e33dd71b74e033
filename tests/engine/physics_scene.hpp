// A tiny physics scene for tests: boxes, balls and capsules placed by name, a component that
// records trigger events, and frames of exactly one physics step.
#pragma once

#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "support/probe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace test {

// Every trigger event of every TriggerLog of a test: "<object>: enter <other object>".
inline std::vector<std::string>& trigger_log() {
    // One vector for the whole program, even when several source files include this header,
    // because the function is inline. It outlives each test and has to be emptied between them.
    static std::vector<std::string> log;
    return log;
}

// Each event goes to two places: the component's own list shows what one object heard, and the
// shared log shows the order between several receivers.
class TriggerLog : public engine::Component {
public:
    static constexpr std::string_view type_name = "TriggerLog";

    std::vector<std::string> events; // "enter <other object>"

    void on_trigger_enter(engine::Collider& other) override { note("enter", other); }
    void on_trigger_stay(engine::Collider& other) override { note("stay", other); }
    void on_trigger_exit(engine::Collider& other) override { note("exit", other); }

    // Counts by the start of the text, so "enter" matches whichever object entered.
    int count(std::string_view phase) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.starts_with(phase); }));
    }

private:
    void note(const char* phase, engine::Collider& other) {
        // Only names are copied, so the entries can still be read after either object has been
        // destroyed.
        events.push_back(std::string(phase) + " " + other.object().name());
        trigger_log().push_back(object().name() + ": " + events.back());
    }
};

// The defaults describe an ordinary falling body. Tests name just the fields they change, as in
// {.kinematic = true}; C++ wants such names in the order declared here.
struct BodySetup {
    bool kinematic = false;
    bool gravity = true;
    float mass = 1;
};

class PhysicsScene : public ::testing::Test {
protected:
    // SetUp runs after the fixture's constructor, derived fixtures included, so each test starts
    // with an empty shared log.
    void SetUp() override { trigger_log().clear(); }

    // Must come before world and physics, which refer into it.
    engine::Application app{test_config()};
    engine::World& world = app.world();
    engine::Physics& physics = app.physics_world();

    // The object is completed while detached and attached last, so the collider joins with its
    // final size, layer and position. The world keeps the object and the caller gets a reference.
    engine::Object& box(const std::string& name, engine::Vec3 position, engine::Vec3 size, bool trigger = false, int layer = 0) {
        auto object = world.make_detached(name);
        object->transform().set_position(position);
        object->set_layer(layer);
        auto& collider = object->add<engine::BoxCollider>();
        collider.size = size;
        collider.is_trigger = trigger;
        return world.attach(std::move(object));
    }

    engine::Object& ball(const std::string& name, engine::Vec3 position, float radius, int layer = 0) {
        auto object = world.make_detached(name);
        object->transform().set_position(position);
        object->set_layer(layer);
        object->add<engine::SphereCollider>().radius = radius;
        return world.attach(std::move(object));
    }

    // Works on an object that is already in the world. The fields are set after add, so this has
    // to be called before the step in which they should count.
    engine::Rigidbody& add_body(engine::Object& object, BodySetup setup = {}) {
        auto& body = object.add<engine::Rigidbody>();
        body.is_kinematic = setup.kinematic;
        body.use_gravity = setup.gravity;
        body.mass = setup.mass;
        return body;
    }

    // Only events from this point on are recorded, so it is called before the steps under test.
    TriggerLog& log_on(engine::Object& object) { return object.add<TriggerLog>(); }

    // Frames of 0.02 s: one physics step each.
    void steps(int count) {
        for (int i = 0; i < count; ++i)
            app.frame(0.02);
    }
};

} // namespace test

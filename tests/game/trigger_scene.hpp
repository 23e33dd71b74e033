// Tiny physics scenes built in code: a kinematic player capsule, zombie bodies and trigger
// zones, stepped one physics step per frame.
#pragma once

#include "support/probe.hpp"

#include "app/register_all_components.hpp"
#include "engine/application.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "game/level_handeling.hpp"

#include <gtest/gtest.h>

#include <string>

namespace test {

// Fixture that owns an application, fills its world with kinematic bodies and trigger boxes and
// moves it on in fixed steps. A test places bodies and zones, runs steps or seconds, then reads
// the outcome from the mission state, the active scene or the recent log. The app member is built
// before the constructor body registers the components, and both are done before a test adds a
// zone.
class TriggerScene : public ::testing::Test {
public:
    static constexpr double step_seconds = 0.02;
    static constexpr const char* result_scene = "level_end";

    // The result scene carries the ad placements.
    TriggerScene() { register_all_components(); }

    engine::Object& body(const std::string& name, const std::string& tag, engine::Vec3 at) {
        engine::Object& o = app.world().create(name);
        o.set_tag(tag);
        o.transform().set_position(at);
        o.add<engine::CapsuleCollider>();
        o.add<engine::Rigidbody>().is_kinematic = true;
        return o;
    }
    engine::Object& player(engine::Vec3 at) { return body("Player", "Player", at); }
    engine::Object& zombie(engine::Vec3 at) { return body("zombie", "Flesh", at); }

    template <class Zone> Zone& zone(engine::Vec3 at, engine::Vec3 size = {4, 4, 4}) {
        engine::Object& o = app.world().create(std::string(Zone::type_name));
        o.transform().set_position(at);
        auto& box = o.add<engine::BoxCollider>();
        box.is_trigger = true;
        box.size = size;
        // The zone component is added last, when its box is already a trigger of the final size,
        // and returned so that a test can set its fields before the first step.
        return o.add<Zone>();
    }

    // Far from every zone of the tests.
    static constexpr engine::Vec3 outside{100, 0, 100};

    void steps(int n) {
        for (int i = 0; i < n; ++i)
            app.frame(step_seconds);
    }
    // Adding 0.5 rounds to the nearest step: a quotient of 14.999 gives 15 steps, where a bare
    // cast would cut it to 14.
    void seconds(double s) { steps(static_cast<int>(s / step_seconds + 0.5)); }

    n_level_handeling::mission_state& state() { return n_level_handeling::level_handeling::state(app); }
    bool result_loaded() { return app.scenes().active() == result_scene; }
    // Compares the whole text of a recent entry, whatever its type; a line that merely contains
    // the words does not match.
    bool logged(const std::string& line) {
        for (const auto& [type, text] : app.log().recent())
            if (text == line) return true;
        return false;
    }
    // An empty result means that no recent entry is an error or an exception; warnings and plain
    // messages do not count.
    std::string failures() {
        std::string all;
        for (const auto& [type, line] : app.log().recent())
            if (type == engine::LogType::exception || type == engine::LogType::error) all += line + "\n";
        return all;
    }

    engine::Application app{test::test_config()};
};

} // namespace test

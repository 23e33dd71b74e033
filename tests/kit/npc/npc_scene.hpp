// A tiny level for NPC tests: a walkable floor baked into a navigation mesh, walls that
// block sight and paths, a player capsule tagged "Player" that records the hits it takes,
// and NPC brains built in code.
#pragma once

#include "support/probe.hpp"

#include "engine/application.hpp"
#include "engine/navigation/nav_box.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/register_components.hpp"
#include "engine/ui/animator.hpp"
#include "kit/damageable.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_attack.hpp"
#include "kit/npc/register_kit_npc.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace test {

// Stands in for the player's health: keeps every hit it is handed.
class HitTaker : public engine::Component, public kit::Damageable {
public:
    static constexpr std::string_view type_name = "HitTaker";
    std::vector<kit::Hit> hits;
    void take_hit(const kit::Hit& hit) override { hits.push_back(hit); }
};

class NPCScene : public ::testing::Test {
protected:
    static constexpr double frame_seconds = 0.05;

    NPCScene() {
        engine::register_engine_components();
        kit::register_kit_npc_components();
        // A 40 x 40 floor with its top at y = 0.
        floor_box("floor", {0, -0.5f, 0}, {40, 1, 40});
    }

    engine::Object& floor_box(const std::string& name, const engine::Vec3& at, const engine::Vec3& size, bool walkable = true) {
        engine::Object& box = app.world().create(name, &level);
        box.transform().set_position(at);
        auto& shape = box.add<engine::NavBox>();
        shape.size = size;
        shape.walkable = walkable;
        box.add<engine::BoxCollider>().size = size;
        return box;
    }
    engine::Object& wall(const engine::Vec3& at, const engine::Vec3& size) { return floor_box("wall", at, size, false); }

    engine::Object& player(const engine::Vec3& at) {
        engine::Object& p = app.world().create("Player");
        p.set_tag("Player");
        p.transform().set_position(at);
        p.add<engine::CapsuleCollider>().height = 2.0f;
        p.add<HitTaker>();
        return p;
    }

    // An NPC at `at` looking along `facing`, with a brain of `faction` and, optionally, legs and claws.
    kit::AI& npc(const std::string& name, const engine::Vec3& at, const engine::Vec3& facing, int faction = kit::faction_zombies,
                 bool walks = false, bool attacks = false) {
        engine::Object& o = app.world().create(name);
        // Switched on once built, as a scene file's object would be.
        o.set_active(false);
        o.transform().set_position(at);
        o.transform().set_rotation(engine::look_rotation(facing));
        o.add<engine::Animator>();
        if (walks) o.add<engine::NavMeshAgent>();
        if (attacks) o.add<kit::NPCAttack>();
        auto& brain = o.add<kit::AI>();
        brain.factionNum = faction;
        o.set_active(true);
        return brain;
    }

    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += frame_seconds)
            app.frame(frame_seconds);
    }
    double run_until(const std::function<bool()>& done, double limit) {
        double elapsed = 0;
        while (elapsed < limit && !done()) {
            app.frame(frame_seconds);
            elapsed += frame_seconds;
        }
        return elapsed;
    }

    engine::Application app{test_config(std::filesystem::path(ZM_SOURCE_DIR) / "tests/kit/npc/fixtures")};
    engine::Object& level = [this]() -> engine::Object& {
        engine::Object& root = app.world().create("level");
        root.add<engine::NavMeshBuilder>();
        return root;
    }();
};

} // namespace test

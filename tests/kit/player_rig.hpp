// Small physics scenes for the player and weapon tests: boxes and balls placed by name,
// a target that records the hits it takes, and a player rig built in code (a capsule on a
// layer of its own, a camera looking along +z, and guns under the camera).
#pragma once

#include "support/probe.hpp"

#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "kit/damageable.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/player/fps_walker.hpp"
#include "kit/player/screen_fade.hpp"
#include "kit/register_kit_player.hpp"
#include "kit/weapon_behavior.hpp"
#include "kit/weapons/player_weapons.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test {

inline const std::filesystem::path kit_fixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";

class HitTarget : public engine::Component, public kit::Damageable {
public:
    static constexpr std::string_view type_name = "HitTarget";
    std::vector<kit::Hit> hits;
    void take_hit(const kit::Hit& hit) override { hits.push_back(hit); }
    float total() const {
        float sum = 0;
        for (const auto& h : hits)
            sum += h.damage;
        return sum;
    }
};

// Counts the trigger volumes its object walks into.
class TriggerCount : public engine::Component {
public:
    static constexpr std::string_view type_name = "TriggerCount";
    int enters = 0;
    int exits = 0;
    void on_trigger_enter(engine::Collider&) override { ++enters; }
    void on_trigger_exit(engine::Collider&) override { ++exits; }
};

inline constexpr int player_layer = 8;

struct Rig {
    engine::Object* root;
    engine::Object* camera;
    kit::FPSPlayer* player;
    kit::PlayerWeapons* weapons;
    std::vector<kit::WeaponBehavior*> guns;
    kit::FPSWalker* walker = nullptr;
};

// A run with the kit's fixture scenes; usable on its own or as a test fixture's base.
class PlayerWorld {
public:
    explicit PlayerWorld(std::uint64_t seed = 1) : app(config(seed)) { register_kit_player_components(); }

    static engine::ApplicationConfig config(std::uint64_t seed) {
        auto c = test_config(kit_fixtures);
        c.seed = seed;
        return c;
    }

    engine::Object& box(const std::string& name, engine::Vec3 position, engine::Vec3 size, bool trigger = false) {
        auto object = app.world().make_detached(name);
        object->transform().set_position(position);
        auto& collider = object->add<engine::BoxCollider>();
        collider.size = size;
        collider.is_trigger = trigger;
        return app.world().attach(std::move(object));
    }

    engine::Object& ball(const std::string& name, engine::Vec3 position, float radius) {
        auto object = app.world().make_detached(name);
        object->transform().set_position(position);
        object->add<engine::SphereCollider>().radius = radius;
        return app.world().attach(std::move(object));
    }

    engine::Rigidbody& body(engine::Object& object, bool kinematic, bool gravity = true) {
        auto& b = object.add<engine::Rigidbody>();
        b.is_kinematic = kinematic;
        b.use_gravity = gravity;
        return b;
    }

    // The floor's top is at y 0; a player standing on it has its origin at y 1.
    engine::Object& floor() { return box("floor", {0, -0.5f, 0}, {100, 1, 100}); }

    // `guns` weapon objects under the camera, each a plain hitscan gun with no spread.
    Rig player_rig(engine::Vec3 position = {0, 1, 0}, int guns = 1, bool walking = false) {
        auto root = app.world().make_detached("Player");
        root->set_tag("Player");
        root->set_layer(player_layer);
        root->transform().set_position(position);
        auto& capsule = root->add<engine::CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 2.0f;
        auto& rb = root->add<engine::Rigidbody>();
        rb.is_kinematic = true;
        rb.use_gravity = false;
        root->add<engine::AudioSource>();
        root->add<kit::ScreenFade>();
        Rig rig{root.get(), nullptr, nullptr, nullptr, {}};
        auto camera = app.world().make_detached("camera", root.get());
        camera->transform().set_local_position({0, 0.8f, 0});
        rig.camera = camera.get();
        auto& weapons = root->add<kit::PlayerWeapons>();
        for (int i = 0; i < guns; ++i) {
            auto gun = app.world().make_detached(i == 0 ? "gun" : "gun_" + std::to_string(i), camera.get());
            auto& w = gun->add<kit::WeaponBehavior>();
            w.spread = 0;
            w.fireRate = 0;
            w.switchTime = 0;
            w.noiseRadius = 0;
            weapons.weapons.push_back(gun.get());
            rig.guns.push_back(&w);
        }
        if (walking) {
            rig.walker = &root->add<kit::FPSWalker>();
            rig.walker->cameraObject = camera.get();
        }
        auto& player = root->add<kit::FPSPlayer>();
        player.cameraObject = camera.get();
        rig.player = &player;
        rig.weapons = &weapons;
        app.world().attach(std::move(root));
        return rig;
    }

    void frames(int count, double seconds = 0.02) {
        for (int i = 0; i < count; ++i)
            app.frame(seconds);
    }

    engine::Application app;
};

class PlayerScene : public ::testing::Test, public PlayerWorld {
protected:
    explicit PlayerScene(std::uint64_t seed = 1) : PlayerWorld(seed) {}
};

} // namespace test

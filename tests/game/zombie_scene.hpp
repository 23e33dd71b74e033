// A tiny mission for zombie-damage tests: the kill counter, a player capsule tagged
// "Player", and zombies made from the game's templates, hit as weapons and blasts hit them.
#pragma once

#include "support/probe.hpp"

#include "app/register_all_components.hpp"
#include "engine/application.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/text.hpp"
#include "game/character_damage.hpp"
#include "game/level_handeling.hpp"
#include "game/location_damage.hpp"
#include "kit/npc/ai.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/weapon_behavior.hpp"
#include "kit/weapons/player_weapons.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace test {

class ZombieScene : public ::testing::Test {
protected:
    static constexpr double frame_seconds = 0.05;
    static constexpr const char* ragdoll = "zombie_ragdoll";
    static constexpr const char* replaced = "zombie_body";

    ZombieScene() {
        register_all_components(); // the result scene carries the ad placements
        app.world().create("t_soldierText").add<engine::Text>();
    }

    // The player with one weapon in hand: a knife (a melee weapon) or a gun.
    engine::Object& player(const engine::Vec3& at, bool knife = false) {
        engine::Object& p = app.world().create("Player");
        p.set_tag("Player");
        p.transform().set_position(at);
        p.add<engine::CapsuleCollider>().height = 2.0f;
        engine::Object& weapon = app.world().create(knife ? "knife" : "gun", &p);
        weapon.add<kit::WeaponBehavior>().meleeSwingDelay = knife ? 0.3f : 0.0f;
        p.add<kit::PlayerWeapons>().weapons = {weapon};
        p.add<kit::FPSPlayer>();
        return p;
    }
    kit::FPSPlayer& fps() { return *kit::FPSPlayer::find(app); }

    // A zombie at `at`, facing +z, that has not looked around yet.
    CharacterDamage& zombie(const char* kind, const engine::Vec3& at = {0, 0, 0}) {
        engine::Object& z = app.scenes().instantiate(kind, at, engine::Quat(1, 0, 0, 0));
        return *z.get<CharacterDamage>();
    }

    static LocationDamage& part(CharacterDamage& zombie, const std::string& name) {
        const char* holder = zombie.object().transform().find("model/" + name) ? "model/" : "";
        engine::Transform* found = zombie.object().transform().find(holder + name);
        if (!found) throw std::runtime_error("the zombie has no part " + name);
        return *found->object().get<LocationDamage>();
    }

    // A shot from `from` towards the part, as the player's gun or a blast hands it over.
    static void hit(kit::Damageable& taker, engine::Object& target, float damage, const engine::Vec3& from, bool is_player,
                    bool is_explosion = false, engine::Object* attacker = nullptr) {
        kit::Hit h;
        h.damage = damage;
        h.attacker_position = from;
        const engine::Vec3 way = target.transform().position() - from;
        h.direction = glm::length(way) > 0 ? glm::normalize(way) : engine::vec3_forward;
        h.attacker = attacker;
        h.is_player = is_player;
        h.is_explosion = is_explosion;
        taker.take_hit(h);
    }
    static void shoot(LocationDamage& at, float damage, const engine::Vec3& from, engine::Object* attacker, bool is_explosion = false) {
        hit(at, at.object(), damage, from, true, is_explosion, attacker);
    }

    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += frame_seconds)
            app.frame(frame_seconds);
    }

    n_level_handeling::mission_state& state() { return n_level_handeling::level_handeling::state(app); }
    std::string counter() { return app.world().find("t_soldierText")->get<engine::Text>()->text; }
    int count_logged(std::string_view text) {
        int n = 0;
        for (const auto& [type, line] : app.log().recent())
            n += line == text;
        return n;
    }

    engine::Application app{test_config()};
};

} // namespace test

// A zombie's health: how it takes hits (provocation, backstabs), and how it dies (ragdoll
// or dead-body replacement, effects, slow motion), with the mission's kill counting.
#pragma once

#include "engine/layers.hpp"
#include "engine/object.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/ui/button.hpp"
#include "kit/damageable.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine

namespace kit {
class AI;
class NPCAttack;
class RemoveBody;
} // namespace kit

class CharacterDamage : public engine::Component, public kit::Damageable {
public:
    static constexpr std::string_view type_name = "CharacterDamage";
    static void describe(engine::ClassBuilder<CharacterDamage>& c);

    // Seconds between the death that completes the mission and the result scene.
    static constexpr double result_delay = 3.0;
    // The body nudged by a non-ragdoll death's push when nothing is hit.
    static constexpr std::string_view chest_name = "Chest";

    engine::ObjectRef deathact;              // an object with a ParticleSystem
    engine::ObjectRef deth;                  // an object with an AudioSource
    std::vector<engine::ClickBinding> onDie; // operations run at death
    float hitPoints = 100;
    float attackForce = 2.75f;
    std::string gunItem; // template of the dropped pickup
    engine::ObjectRef gunObj;
    engine::Vec3 gunItemRotation{0, 180, 180};
    bool ragdollActive = false;
    std::string deadReplacement; // template of the dead body
    std::string dieSound;        // clip
    bool notParent = false;
    bool removeBody = false;
    float bodyStayTime = 15;
    float gunStayTime = -1;
    float sloMoDeathChance = 0;
    bool sloMoBackstab = true;
    float sloMoDeathTime = 0.9f;
    float sloMoBackstabTime = 0.9f;
    engine::ObjectRef slid, health_bar_slider;

    void on_enable() override;
    void update() override;

    void take_hit(const kit::Hit& hit) override;
    void ApplyDamage(float damage, const engine::Vec3& attackDir, const engine::Vec3& attackerPos, engine::Object* attacker, bool isPlayer,
                     bool isExplosion, engine::Rigidbody* hitBody = nullptr, float bodyForce = 0);
    void Die();
    void RagDollDie(engine::Rigidbody* hitBody, float bodyForce);
    void LoadNextScene();
    void CopyTransformsRecurse(engine::Transform& src, engine::Transform& dst);

    // Listeners added at run time, called after the designer's onDie operations.
    void add_die_listener(std::function<void()> listener) { die_listeners_.push_back(std::move(listener)); }

    kit::AI* brain() const { return AIComponent; }
    float initial_hit_points() const { return initialHitPoints; }
    engine::Object* dead_body() const { return dead.get(); }
    engine::Object* dropped_gun() const { return gunInst.get(); }

private:
    void provoke(engine::Object& attacker, bool isPlayer);
    bool backstab() const;
    void death(bool isPlayer, engine::Rigidbody* hitBody, float bodyForce);
    void count_kill();
    void call_on_die();
    void play_die_sound();
    void leave_the_living();
    void push_dead_body();
    void remove_body_when_asked();
    void death_effect();
    void sync_ragdoll();
    void drop_gun();
    engine::Routine<void> push_ragdoll(engine::Rigidbody* hitBody);
    engine::Routine<void> stop_death_effect();
    engine::Vec3 explosion_push_direction() const;

    kit::AI* AIComponent = nullptr;
    kit::RemoveBody* RemoveBodyComponent = nullptr;
    float initialHitPoints = 100;
    engine::ObjectRef gunInst;
    std::vector<engine::Rigidbody*> bodies;
    bool ragdollState = false;
    engine::ObjectRef dead;
    engine::Vec3 attackerPos2{0, 0, 0};
    engine::Vec3 attackDir2{0, 0, 0};
    engine::Transform* myTransform = nullptr;
    bool explosionCheck = false;
    engine::LayerMask raymask = engine::LayerMask::layer(*engine::layer_named("Zombie"));
    int a = 0;
    const kit::NPCAttack* attack_ = nullptr; // on the same object; the ragdoll death switches it off
    std::vector<std::function<void()>> die_listeners_;
};

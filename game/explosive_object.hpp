// An explosive drum: takes hits until its hit points run out, then blasts after a short
// delay, hurting and pushing what is near and setting off other drums; placed drums also
// take their linked scene objects with them.
#pragma once

#include "engine/object.hpp"
#include "engine/physics/layer_mask.hpp"
#include "kit/damageable.hpp"

namespace engine {
class AudioSource;
class Collider;
class Rigidbody;
} // namespace engine

namespace kit {
class WeaponEffects;
}

class ExplosiveObject : public engine::Component, public kit::Damageable {
public:
    static constexpr std::string_view type_name = "ExplosiveObject";
    static void describe(engine::ClassBuilder<ExplosiveObject>& c);
    static constexpr float upward_lift = 3.0f;
    static constexpr double destroyed_check_interval = 0.2;
    // Each blast sounds a little different, and slowed with the game in bullet time.
    static constexpr float lowest_pitch = 0.75f;
    // The name the scene's weapon-effects player knows the blast by.
    static constexpr std::string_view explosion_effect = "explosion";

    float hitPoints = 100;
    float explosionDamage = 200;
    float damageDelay = 0.2f;
    float blastForce = 15;
    float radius = 7;
    engine::LayerMask blastMask = engine::LayerMask::everything();
    engine::LayerMask obstructionMask = engine::LayerMask::nothing();
    int objectPoolIndex = 0;
    engine::ObjectRef destroy_obj;
    engine::ObjectRef destroy_obj2;

    void start() override;

    void ApplyDamage(float damage);
    void LoadNextScene();
    void take_hit(const kit::Hit& hit) override { ApplyDamage(hit.damage); }

    bool is_detonated() const { return detonated; }

private:
    engine::Routine<void> blast();
    engine::Routine<void> destroyed_check();
    void strike(engine::Collider& target, std::vector<engine::Rigidbody*>& pushed);
    bool obstructed(const engine::Vec3& from, const engine::Vec3& to, const engine::Collider& target) const;
    bool is_own(const engine::Collider& collider) const;
    void destroy_linked_objects();
    void set_mesh_shown(bool shown);
    void return_to_pool();
    void return_attached_effects();
    void count_destroyed_drum();

    kit::WeaponEffects* WeaponEffectsComponent = nullptr;
    float initialHitPoints = 100;
    float explosionDamageAmt = 0;
    engine::Transform* myTransform = nullptr;
    bool detonated = false;
    bool audioPlayed = false;
    engine::AudioSource* aSource = nullptr;
    engine::Collider* hitCollider = nullptr;
    engine::Rigidbody* hitRigidbody = nullptr;
};

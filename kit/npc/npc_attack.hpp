// How an NPC hurts its target: a melee blow within reach, or a ranged shot along a ray with
// a muzzle flash. Either way the hit goes to whatever Damageable the target carries.
#pragma once

#include "engine/object.hpp"
#include "engine/physics/layer_mask.hpp"

#include <limits>

namespace kit {

class NPCAttack : public engine::Component {
public:
    static constexpr std::string_view type_name = "NPCAttack";
    static void describe(engine::ClassBuilder<NPCAttack>& c);

    float damage = 10.0f;
    float attackRange = 1.8f;    // how close the brain walks before it strikes
    float attackInterval = 1.2f; // seconds between blows or shots
    bool ranged = false;
    engine::LayerMask attackMask = engine::LayerMask::everything(); // what a shot can strike
    engine::ObjectRef muzzleFlash;                                  // an object with a ParticleSystem, shown while a shot fires
    float muzzleFlashTime = 0.05f;
    float inaccuracy = 0.0f; // largest miss, in units, at the aim point

    // Strikes or shoots at `target` when the interval allows; true when it did.
    bool attack(engine::Object& target, float target_eye_height);
    bool ready() const;
    void hide_muzzle_flash();

private:
    void strike(engine::Object& target);
    void shoot(engine::Object& target, float target_eye_height);
    engine::Routine<void> flash();

    double last_attack_ = -std::numeric_limits<double>::infinity();
};

} // namespace kit

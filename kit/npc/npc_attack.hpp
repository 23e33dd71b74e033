// How an NPC hurts its target: a melee blow within reach, or a ranged shot along a ray with
// a muzzle flash. Either way the hit goes to whatever Damageable the target carries. A blow
// is wound up first, with a growl, so its target can see it coming and step out of reach.
#pragma once

#include "engine/object.hpp"
#include "engine/physics/layer_mask.hpp"

#include <limits>
#include <string>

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
    // Seconds the arms go up before a blow lands; the blow misses a target that is out of reach by then.
    float windUpTime = 0.4f;
    std::string windUpSound = "zombie_attack_growl"; // clip played at the NPC as a wind-up begins
    std::string strikeSound = "zombie_swipe";        // and as the blow comes, landing or not

    // Shoots at `target`, or begins a blow at it, when the interval allows; true when it did.
    // The interval runs from the start of a wind-up.
    bool attack(engine::Object& target, float target_eye_height);
    bool ready() const;
    void hide_muzzle_flash();
    // A flinch spoils the blow being wound up: it never comes.
    void interrupt();

    bool winding_up() const { return winding_up_; }
    // How far the wind-up has come, 0 to 1; 0 when none is under way.
    float wind_up() const;
    // When the last blow came, landing or not, in game seconds.
    double struck_at() const { return struck_at_; }

    void update() override;
    void on_disable() override { interrupt(); }

private:
    void land_blow();
    bool within_reach(const engine::Object& target) const;
    void strike(engine::Object& target);
    void shoot(engine::Object& target, float target_eye_height);
    void play_at_mouth(const std::string& clip);
    engine::Routine<void> flash();

    double last_attack_ = -std::numeric_limits<double>::infinity();
    double wind_up_started_ = 0;
    double struck_at_ = -std::numeric_limits<double>::infinity();
    bool winding_up_ = false;
    engine::ObjectRef blow_target_;
};

} // namespace kit

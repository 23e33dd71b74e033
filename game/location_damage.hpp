// A zombie's body part: hands hits on to its owner's CharacterDamage with the part's
// multiplier, and on a head part counts the player's headshot kill once.
#pragma once

#include "engine/object.hpp"
#include "kit/damageable.hpp"

#include <string>

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine

class CharacterDamage;

class LocationDamage : public engine::Component, public kit::Damageable {
public:
    static constexpr std::string_view type_name = "LocationDamage";
    static void describe(engine::ClassBuilder<LocationDamage>& c);

    static constexpr float headshot_range = 15.0f;
    static constexpr std::string_view missing_brain_message = "<color=red>LocationDamage:</color> NPC body part hit without reference to "
                                                              "its main AI script component, please set reference in inspector.";

    engine::ObjectRef AIComponent; // the object of the owning zombie's brain
    float damageMultiplier = 1;
    float damageForce = 2.75f;
    std::string headShot; // clip; only head parts have one
    float sloMoKillChance = 0;
    float sloMoTime = 0.9f;

    void on_enable() override;

    void take_hit(const kit::Hit& hit) override;
    void ApplyDamage(float damage, const engine::Vec3& attackDir, const engine::Vec3& attackerPos, engine::Object* attacker, bool isPlayer,
                     bool isExplosion);

    bool counted_headshot() const { return headShotState; }

private:
    CharacterDamage* owner() const;
    void count_headshot(CharacterDamage& owner, const engine::Vec3& attackerPos, bool isExplosion);

    bool headShotState = false;
    engine::Transform* myTransform = nullptr;
    engine::Rigidbody* thisRigidBody = nullptr;
};

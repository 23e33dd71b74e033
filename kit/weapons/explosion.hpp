// A blast: every damageable thing within its radius on its mask takes damage that falls off
// with distance, unless something on the obstruction mask stands between, and rigid bodies
// are thrown outwards with a lift.
#pragma once

#include "engine/object.hpp"
#include "engine/physics/layer_mask.hpp"

#include <string>

namespace kit {

struct ExplosionSettings {
    float radius = 7;
    float damage = 200; // at the centre, falling to 0 at the radius
    float force = 15;   // push per unit of a body's mass
    float upward_lift = 3;
    float least_damage = 1; // weaker hits are not dealt at all
    engine::LayerMask mask = engine::LayerMask::everything();
    engine::LayerMask obstruction = engine::LayerMask::nothing();
};

struct ExplosionReport {
    int damaged = 0; // damageable things hit (each once, however many colliders it has)
    int pushed = 0;  // rigid bodies pushed
};

// `source`'s own colliders are left out; the hits name `attacker`.
ExplosionReport explode(engine::Application& app, const engine::Vec3& centre, const ExplosionSettings& settings,
                        const engine::Object* source = nullptr, engine::ObjectRef attacker = {}, bool by_player = false);

class Explosion : public engine::Component {
public:
    static constexpr std::string_view type_name = "Explosion";
    static void describe(engine::ClassBuilder<Explosion>& c);

    float radius = 7;
    float damage = 200;
    float blastForce = 15;
    float upwardLift = 3;
    engine::LayerMask blastMask = engine::LayerMask::everything();
    engine::LayerMask obstructionMask = engine::LayerMask::nothing();
    std::string effect = "explosion"; // played by the scene's weapon effects
    std::string clip;
    bool explodeOnStart = false;
    float destroyAfter = -1; // seconds after the blast; below 0 the object stays

    void start() override;
    // Once per object; later calls do nothing.
    ExplosionReport explode();
    bool exploded() const { return exploded_; }

private:
    void explode_operation() { explode(); }
    bool exploded_ = false;
};

} // namespace kit

// How the kit hands a hit to whatever takes it: zombies' body parts, drums, the player,
// crates. A weapon or a blast finds the Damageable on the object it hit (or its parents)
// and calls it; what the hit does is the taker's business.
#pragma once

#include "engine/math.hpp"
#include "engine/object_ref.hpp"

namespace engine {
class Object;
class Rigidbody;
} // namespace engine

namespace kit {

struct Hit {
    float damage = 0;
    engine::Vec3 direction{0, 0, 1};         // the way the hit travels
    engine::Vec3 attacker_position{0, 0, 0}; // where it came from
    engine::ObjectRef attacker;              // who struck, if anyone
    bool is_player = false;                  // the player dealt it
    bool is_explosion = false;
    engine::Rigidbody* hit_body = nullptr; // the rigid body struck, for a push
    float body_force = 0;
};

class Damageable {
public:
    virtual ~Damageable() = default;
    virtual void take_hit(const Hit& hit) = 0;
};

// The first Damageable component on `object` or, failing that, on its nearest parent that has one.
Damageable* find_damageable(engine::Object& object);

} // namespace kit

// A thrown or fired object (a bolt, a knife) that flies under gravity, hands its hit to what
// it strikes, and then stays in it: kinematic, a trigger, and a child of what it hit, so it
// moves with a falling body. Released, it drops free as something the player can use.
#pragma once

#include "engine/object.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics.hpp"

#include <string>

namespace kit {

class StuckProjectile : public engine::Component {
public:
    static constexpr std::string_view type_name = "StuckProjectile";
    static void describe(engine::ClassBuilder<StuckProjectile>& c);

    enum class State { idle, flying, stuck, falling };

    float gravityScale = 1;
    float maxFlightTime = 5; // a projectile that hits nothing for this long goes away
    float stayTime = 15;     // seconds it stays after sticking; 0 or less: it stays
    std::string releasedTag = "Usable";

    void awake() override;
    void physics_step() override;

    void launch(const engine::Vec3& velocity, engine::Object& shooter, float damage, float force,
                engine::LayerMask mask = engine::LayerMask::everything());
    // Detaches it, gives it physics, makes it solid and tags it as something to pick up.
    void release();

    State state() const { return state_; }
    bool stuck() const { return state_ == State::stuck; }
    bool falling() const { return state_ == State::falling; }
    engine::Object* stuck_in() const { return state_ == State::stuck ? object().parent() : nullptr; }

private:
    void stick(const engine::RaycastHit& hit, const engine::Vec3& direction);
    void set_solid(bool solid);
    void go_away_after(double seconds);

    State state_ = State::idle;
    engine::Vec3 velocity_{0, 0, 0};
    engine::Vec3 launched_from_{0, 0, 0};
    engine::ObjectRef shooter_;
    float damage_ = 0;
    float force_ = 0;
    engine::LayerMask mask_ = engine::LayerMask::everything();
    double launched_at_ = 0;
    std::string launch_tag_;
};

// Releases every projectile stuck anywhere in `root`'s hierarchy (a body about to be replaced).
int release_stuck_projectiles(engine::Object& root);

} // namespace kit

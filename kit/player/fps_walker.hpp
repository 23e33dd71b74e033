// The player's body: turns with the mouse, walks and jumps as a capsule that slides along
// walls and stands on floors. It moves its object's transform in the physics steps and lets
// the kinematic rigid body on the object carry the capsule into trigger volumes.
#pragma once

#include "engine/object.hpp"
#include "engine/physics/layer_mask.hpp"
#include "kit/player/player_command.hpp"

#include <optional>

namespace kit {

class FPSWalker : public engine::Component {
public:
    static constexpr std::string_view type_name = "FPSWalker";
    static void describe(engine::ClassBuilder<FPSWalker>& c);

    engine::ObjectRef cameraObject; // pitches up and down; the object itself only turns
    float walkSpeed = 4.0f;         // units per second
    float jumpHeight = 1.0f;
    float lookSensitivity = 2.0f; // degrees per unit of mouse travel
    float maxPitch = 85.0f;
    float stepOffset = 0.3f; // ledges lower than this are stepped onto
    // What the capsule stands on and bumps into; the object's own layer is always left out,
    // so the player needs a layer of its own.
    engine::LayerMask collisionMask = engine::LayerMask::everything();

    void start() override;
    void physics_step() override;

    // Looks at once; the walking and the jump happen in the coming physics steps.
    void apply(const PlayerCommand& command);
    void face(const engine::Vec3& point);
    void turn(float yaw_degrees, float pitch_degrees);

    bool grounded() const { return grounded_; }
    float yaw() const;
    float pitch() const { return pitch_; }
    float vertical_speed() const { return vertical_speed_; }
    engine::Transform& view() const;

private:
    struct Capsule {
        engine::Vec3 centre;
        float radius;
        float lift; // from the centre to the centre of the bottom sphere
    };
    Capsule capsule() const;
    engine::LayerMask mask() const;
    std::optional<float> nearest_obstacle(const Capsule& body, const engine::Vec3& direction, float distance, engine::Vec3& normal) const;
    engine::Vec3 slide(const Capsule& body, engine::Vec3 delta) const;
    float settle_vertically(const Capsule& body, float dt);
    void set_pitch(float degrees);

    float pitch_ = 0;
    float vertical_speed_ = 0;
    bool grounded_ = false;
    bool jump_requested_ = false;
    engine::Vec3 wish_velocity_{0, 0, 0};
    std::optional<engine::Vec3> destination_;
};

} // namespace kit

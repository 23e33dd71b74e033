// The player's walking, looking and jumping.
#include "kit/player/fps_walker.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
// Turns a player command into view rotation at once and into capsule movement in the physics
// steps. apply stores a wished velocity or a destination, together with a pending jump, and
// physics_step uses them. Each step slides the capsule horizontally first, then settles it
// vertically from the place it reached, and writes the transform once. vertical_speed_ and
// grounded_ carry the state of a jump or fall from one step to the next.
constexpr float skin = 0.02f;        // kept between the capsule and what it touches
constexpr float ground_snap = 0.1f;  // how far a walker going downhill stays glued to the floor
constexpr float cast_shrink = 0.95f; // casts run a little thinner than the capsule, so a wall beside it is no floor
constexpr int slide_passes = 3;
} // namespace

void FPSWalker::describe(engine::ClassBuilder<FPSWalker>& c) {
    c.field("cameraObject", &FPSWalker::cameraObject)
        .field("walkSpeed", &FPSWalker::walkSpeed)
        .field("jumpHeight", &FPSWalker::jumpHeight)
        .field("lookSensitivity", &FPSWalker::lookSensitivity)
        .field("maxPitch", &FPSWalker::maxPitch)
        .field("stepOffset", &FPSWalker::stepOffset)
        .field("collisionMask", &FPSWalker::collisionMask);
}

void FPSWalker::start() {
    float initial = engine::euler_degrees(view().local_rotation()).x;
    // Brings the angle into the signed range that set_pitch clamps. A camera tilted up by 10
    // degrees may read as 350, which would otherwise be clamped to maxPitch and look down.
    if (initial > 180) initial -= 360;
    set_pitch(initial);
}

engine::Transform& FPSWalker::view() const { return cameraObject ? cameraObject->transform() : transform(); }

float FPSWalker::yaw() const {
    const engine::Vec3 forward = transform().forward();
    return glm::degrees(std::atan2(forward.x, forward.z));
}

void FPSWalker::set_pitch(float degrees) {
    pitch_ = std::clamp(degrees, -maxPitch, maxPitch);
    if (cameraObject) cameraObject->transform().set_local_rotation(engine::quat_from_euler_degrees({pitch_, 0, 0}));
}

void FPSWalker::turn(float yaw_degrees, float pitch_degrees) {
    // Rebuilt from the yaw alone, so the body stays upright whatever tilt it had.
    transform().set_rotation(engine::quat_from_euler_degrees({0, yaw() + yaw_degrees, 0}));
    set_pitch(pitch_ + pitch_degrees);
}

void FPSWalker::face(const engine::Vec3& point) {
    const engine::Vec3 to = point - view().position();
    const float flat = std::sqrt(to.x * to.x + to.z * to.z);
    // A point at the eye itself gives no direction. One straight above or below gives no heading
    // either, so then only the pitch changes.
    if (flat < 1e-5f && std::abs(to.y) < 1e-5f) return;
    if (flat >= 1e-5f) transform().set_rotation(engine::quat_from_euler_degrees({0, glm::degrees(std::atan2(to.x, to.z)), 0}));
    // Positive pitch looks down.
    set_pitch(-glm::degrees(std::atan2(to.y, flat)));
}

void FPSWalker::apply(const PlayerCommand& command) {
    // A paused game holds the view as well as the body.
    if (app().time().time_scale() > 0) {
        if (command.look_at)
            face(*command.look_at);
        else if (command.look != engine::Vec2(0, 0))
            turn(command.look.x * lookSensitivity, -command.look.y * lookSensitivity);
    }
    destination_ = command.move_towards;
    engine::Vec2 move = command.move;
    // Only long input is shortened: (1, 1) becomes about (0.71, 0.71), so diagonals are no faster,
    // while a half-pressed axis keeps its half speed.
    if (glm::length(move) > 1) move = glm::normalize(move);
    engine::Vec3 forward = transform().forward();
    forward.y = 0;
    forward = glm::length(forward) > 1e-5f ? glm::normalize(forward) : engine::vec3_forward;
    const engine::Vec3 right{forward.z, 0, -forward.x};
    wish_velocity_ = destination_ ? engine::Vec3(0) : (right * move.x + forward * move.y) * walkSpeed;
    // Kept until a physics step takes it. Several frames may pass in between, and a later command
    // without a jump must not erase the press.
    jump_requested_ = jump_requested_ || command.jump;
}

FPSWalker::Capsule FPSWalker::capsule() const {
    const auto* shape = object().get<engine::CapsuleCollider>();
    const engine::Vec3 offset = shape ? shape->center : engine::Vec3(0);
    const float radius = shape ? shape->radius : 0.4f;
    const float height = shape ? shape->height : 2.0f;
    // For a height of 2 and a radius of 0.4 the lift is 0.6. A capsule shorter than its own
    // diameter is treated as a sphere.
    return {transform().position() + offset, radius, std::max(0.0f, height / 2 - radius)};
}

engine::LayerMask FPSWalker::mask() const { return collisionMask & ~engine::LayerMask::layer(object().layer()); }

std::optional<float> FPSWalker::nearest_obstacle(const Capsule& body, const engine::Vec3& direction, float distance,
                                                 engine::Vec3& normal) const {
    auto& physics = app().physics_world();
    const float radius = body.radius * cast_shrink;
    // Three spheres stand in for the capsule: its top, its middle, and just above a step.
    const float heights[] = {body.lift, 0.0f, -(body.lift - stepOffset)};
    std::optional<float> nearest;
    // With a lift of 0.6 and a stepOffset of 0.3 the spheres sit at 0.6, 0 and -0.3. A ledge up to
    // about 0.3 high passes under the lowest one and is left for settle_vertically to climb.
    for (float height : heights) {
        if (height < -body.lift) continue;
        auto hit = physics.sphere_cast(body.centre + engine::Vec3(0, height, 0), radius, direction, distance, mask(), false);
        if (!hit || (nearest && hit->distance >= *nearest)) continue;
        nearest = hit->distance;
        normal = hit->normal;
    }
    return nearest;
}

engine::Vec3 FPSWalker::slide(const Capsule& body, engine::Vec3 delta) const {
    Capsule moving = body;
    for (int pass = 0; pass < slide_passes; ++pass) {
        const float length = glm::length(delta);
        if (length < 1e-6f) break;
        const engine::Vec3 direction = delta / length;
        engine::Vec3 normal{0, 0, 0};
        // Looks one skin further than the move, so the gap is kept even from a wall just past its
        // end.
        const auto obstacle = nearest_obstacle(moving, direction, length + skin, normal);
        if (!obstacle) {
            moving.centre += delta;
            break;
        }
        const float travel = std::max(0.0f, *obstacle - skin);
        moving.centre += direction * travel;
        const engine::Vec3 rest = direction * (length - travel);
        // Flattened so that a leaning surface cannot turn the slide upwards or downwards. A level
        // surface leaves nothing here, and the slide stops.
        normal.y = 0;
        if (glm::length(normal) < 1e-4f) break;
        normal = glm::normalize(normal);
        // Removes the part that runs into the wall: a rest of (1, 0, 1) against the normal (-1, 0,
        // 0) leaves (0, 0, 1).
        delta = rest - normal * glm::dot(rest, normal);
    }
    return moving.centre - body.centre;
}

// Returns the height change for this step. The result can be positive without a jump: with a lift
// of 0.6 and radii of 0.4 and 0.38, a floor touched at 0.32 gives 0.6 + 0.02 - 0.32 = 0.3, a step
// up.
float FPSWalker::settle_vertically(const Capsule& body, float dt) {
    auto& physics = app().physics_world();
    const float gravity = std::max(0.0f, -physics.gravity().y);
    const float radius = body.radius * cast_shrink;
    if (jump_requested_ && grounded_) {
        // The launch speed that just reaches jumpHeight: for a gravity of 9.81 and a height of 1
        // it is about 4.43.
        vertical_speed_ = std::sqrt(2 * gravity * std::max(0.0f, jumpHeight));
        grounded_ = false;
    }
    // Cleared in the air too, so a press in mid-jump is not saved for the landing.
    jump_requested_ = false;
    vertical_speed_ -= gravity * dt;

    if (vertical_speed_ > 0) {
        const float rise = vertical_speed_ * dt;
        const auto ceiling = physics.sphere_cast(body.centre, radius, engine::vec3_up, body.lift + rise + skin, mask(), false);
        if (!ceiling) return rise;
        vertical_speed_ = 0;
        return std::max(0.0f, ceiling->distance - body.lift - (body.radius - radius) - skin);
    }

    const float fall = -vertical_speed_ * dt;
    // The extra reach applies only to a walker that was standing. A jump has already cleared
    // grounded_, and a falling body is not pulled down early.
    const float reach = body.lift + fall + (grounded_ ? ground_snap : 0.0f) + skin;
    const auto floor = physics.sphere_cast(body.centre, radius, -engine::vec3_up, reach, mask(), false);
    if (!floor) {
        grounded_ = false;
        return -fall;
    }
    grounded_ = true;
    // Without this, gravity would add up while standing and the first step off a ledge would drop
    // at great speed.
    vertical_speed_ = 0;
    // Where the capsule's bottom sphere rests on what the thinner cast touched.
    return body.lift + (body.radius - radius) - floor->distance;
}

void FPSWalker::physics_step() {
    const float dt = app().time().delta_time();
    if (dt <= 0) return;
    Capsule body = capsule();
    engine::Vec3 delta = wish_velocity_ * dt;
    if (destination_) {
        engine::Vec3 to = *destination_ - transform().position();
        to.y = 0;
        const float distance = glm::length(to);
        // Never steps past the target: at speed 4 and a step of 0.02 seconds the limit is 0.08,
        // but a point 0.05 away gets a move of 0.05.
        delta = distance > 1e-5f ? to / distance * std::min(walkSpeed * dt, distance) : engine::Vec3(0);
    }
    const engine::Vec3 moved = slide(body, delta);
    body.centre += moved;
    const float rise = settle_vertically(body, dt);
    // Adds the displacement instead of copying the capsule's centre, which includes the collider's
    // offset.
    transform().set_position(transform().position() + moved + engine::Vec3(0, rise, 0));
}

} // namespace kit

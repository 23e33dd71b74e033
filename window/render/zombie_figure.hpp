// Zombie figures: the body parts they are drawn from and the walk swing of their limbs.
#pragma once

#include "engine/math.hpp"

#include <span>
#include <string_view>

namespace window {

enum class Limb { none, left_arm, right_arm, left_leg, right_leg };

struct BodyPart {
    std::string_view name;
    engine::Vec3 center; // of the part, from the figure's feet
    engine::Vec3 size;
    bool round;          // drawn as a ball (the head)
};

// Which limb a body part is, by the name the ragdoll templates give it ("LeftArm", "RightLeg", ...).
Limb limb_of(std::string_view part_name);

// How far a limb swings forward (positive) or back, in degrees, at `phase` radians into the
// stride with `amount` 0 (standing) to 1 (a full stride): legs and the arms opposite them.
float limb_swing_degrees(Limb limb, float phase, float amount);

// The parts of a standing zombie, for figures whose body parts have no bodies of their own.
std::span<const BodyPart> standing_figure();

// A part's colour from the figure's skin colour: clothes are darker, the head lighter.
engine::Vec4 part_color(std::string_view part_name, const engine::Vec4& skin);

// Turns a part's unit box into its place: `part_to_world` is the part object's pose, the box
// is `center`/`size` in its space, and the limb swings about the top of its box.
engine::Mat4 part_matrix(const engine::Mat4& part_to_world, const engine::Vec3& center, const engine::Vec3& size, float swing_degrees);

} // namespace window

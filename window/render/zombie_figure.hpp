// Zombie figures: the body parts they are drawn from and the clothes on them, the shuffle and
// sway of their walk, the arms raised wide and swept in an attack and the lean of a flinch.
#pragma once

#include "engine/math.hpp"
#include "window/render/mesh_catalog.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

namespace window {

enum class Limb { none, left_arm, right_arm, left_leg, right_leg };

struct BodyPart {
    std::string_view name;
    engine::Vec3 center; // of the part, from the figure's feet
    engine::Vec3 size;
    bool round; // drawn as a ball (the head)
};

// Which limb a body part is, by the name the ragdoll templates give it ("LeftArm", "RightLeg", ...).
Limb limb_of(std::string_view part_name);

// How far a limb swings forward (positive) or back, in degrees, at `phase` radians into the
// stride with `amount` 0 (standing) to 1 (a full stride): legs and the arms opposite them.
float limb_swing_degrees(Limb limb, float phase, float amount);

// What a zombie's attack and flinch are doing at one moment.
struct AttackPose {
    float wind_up = 0;                                         // 0 to 1 of a wind-up under way; 0 when none is
    float since_blow = std::numeric_limits<float>::infinity(); // seconds since the last blow came
    float flinch = 0;                                          // 0 to 1 through a flinch; 0 when none is
};

// An arm's swing with the attack on: raised over the head as the blow winds up, swept down
// past the walk's angle as it comes, and back to `walk_degrees` soon after.
float arm_attack_degrees(float walk_degrees, const AttackPose& pose);

// How far both arms are thrown out to the sides, in degrees: wide in a wind-up, so the blow
// coming reads from its outline alone, and in again as it lands.
float arm_spread_degrees(const AttackPose& pose);

// How far the upper body leans back in a flinch, in degrees.
float flinch_lean_degrees(const AttackPose& pose);

// The lean of the whole attack and flinch, in degrees back: back as the blow winds up, forward
// into it as it lands, and thrown back by a hit.
float body_lean_degrees(const AttackPose& pose);

// The parts that lean with the upper body: chest, head and arms.
bool leans_in_flinch(std::string_view part_name);

// The lean of the upper body in the figure's own space: a turn about the waist that takes
// the head backwards (towards -z).
engine::Mat4 flinch_matrix(float lean_degrees);

// The rock and bob of a shuffling walk for one part, in the figure's own space (feet at the
// origin, facing +z): the body rocks from foot to foot and sinks as the legs part, the upper
// body twists against the stride and the head lolls. None when `amount` is 0 (standing).
engine::Mat4 walk_sway_matrix(std::string_view part_name, float phase, float amount);

// The parts of a standing zombie, for figures whose body parts have no bodies of their own.
std::span<const BodyPart> standing_figure();

// Which of a figure's colours a piece is painted in.
enum class Paint { skin, shirt, trousers };

struct FigurePiece {
    MeshId mesh;
    Paint paint;
};

// What a body part is drawn from, by its name: skin with torn clothes over it; when `far`, one
// coarse solid in the colour that shows most of it. A part of no known kind is a plain ball
// (skin) or box (shirt).
std::span<const FigurePiece> pieces_of(std::string_view part_name, bool round, bool far = false);

// The mesh a piece casts its shadow with. A shadow shows only an outline, so a zombie's pieces
// cast their coarse solids; a sleeve or trouser leg is inside its limb's coarse solid and casts
// none (nullopt). Every other mesh casts itself.
std::optional<MeshId> shadow_mesh(MeshId mesh);

struct FigureLook {
    engine::Vec4 skin, shirt, trousers;
    const engine::Vec4& operator[](Paint paint) const;
};

// A zombie's clothes: a shirt and trousers picked by `seed` from a few worn colours, and the
// skin colour of its kind.
FigureLook figure_look(const engine::Vec4& skin, std::uint32_t seed);

// Turns a part's unit box into its place: `part_to_world` is the part object's pose, the box
// is `center`/`size` in its space, and the limb swings about the top of its box (forward by
// `swing_degrees`, out to its own side by `spread_degrees`).
engine::Mat4 part_matrix(const engine::Mat4& part_to_world, const engine::Vec3& center, const engine::Vec3& size, float swing_degrees,
                         float spread_degrees = 0);

} // namespace window

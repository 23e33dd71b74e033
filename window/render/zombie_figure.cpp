// Zombie body parts and their walk.
#include "window/render/zombie_figure.hpp"

#include "window/render/hash.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace window {

namespace {

// Short, dragging steps, and arms held out stiffly.
constexpr float max_leg_swing = 24;
constexpr float max_arm_swing = 14;
// Zombies walk with their arms half raised in front of them.
constexpr float arm_reach = 55;
// A blow is wound up with both arms over the head, then swept down in front of the body.
constexpr float arms_raised = 165;
constexpr float arms_swept = 0;
constexpr float sweep_seconds = 0.15f;
constexpr float recover_seconds = 0.3f;
constexpr float most_flinch_lean = 16;
// Wide in the wind-up, a little apart as zombies hold them anyway.
constexpr float arms_wide = 38;
constexpr float arms_apart = 6;
constexpr float wind_up_lean = 9;
constexpr float blow_lean = -12;
constexpr float waist_height = 1.08f;
constexpr float neck_height = 1.57f;
// The shuffle: how far the body rocks, sinks and twists at a full stride, and the head's loll and nod.
constexpr float body_rock = 4;
constexpr float body_sink = 0.035f;
constexpr float hip_roll = 5;
constexpr float shoulder_roll = 6;
constexpr float shoulder_twist = 7;
constexpr float walking_hunch = 5;
constexpr float head_loll = 9;
constexpr float head_nod = 5;

constexpr engine::Vec3 x_axis{1, 0, 0};
constexpr engine::Vec3 y_axis{0, 1, 0};
constexpr engine::Vec3 z_axis{0, 0, 1};

constexpr std::array<engine::Vec3, 6> shirts{{
    {0.5f, 0.17f, 0.15f},
    {0.24f, 0.31f, 0.44f},
    {0.62f, 0.58f, 0.5f},
    {0.3f, 0.35f, 0.22f},
    {0.46f, 0.38f, 0.28f},
    {0.2f, 0.2f, 0.23f},
}};
constexpr std::array<engine::Vec3, 5> trouser_colours{{
    {0.2f, 0.25f, 0.36f},
    {0.3f, 0.25f, 0.19f},
    {0.16f, 0.16f, 0.18f},
    {0.38f, 0.35f, 0.28f},
    {0.26f, 0.29f, 0.23f},
}};

constexpr std::array<FigurePiece, 1> head_pieces{{{MeshId::zombie_head, Paint::skin}}};
constexpr std::array<FigurePiece, 1> chest_pieces{{{MeshId::zombie_torso, Paint::shirt}}};
constexpr std::array<FigurePiece, 1> hips_pieces{{{MeshId::zombie_hips, Paint::trousers}}};
constexpr std::array<FigurePiece, 2> arm_pieces{{{MeshId::zombie_arm, Paint::skin}, {MeshId::zombie_sleeve, Paint::shirt}}};
constexpr std::array<FigurePiece, 2> leg_pieces{{{MeshId::zombie_leg, Paint::skin}, {MeshId::zombie_trousers, Paint::trousers}}};
constexpr std::array<FigurePiece, 1> far_head_pieces{{{MeshId::zombie_head_far, Paint::skin}}};
constexpr std::array<FigurePiece, 1> far_skin_pieces{{{MeshId::zombie_part_far, Paint::skin}}};
constexpr std::array<FigurePiece, 1> far_shirt_pieces{{{MeshId::zombie_part_far, Paint::shirt}}};
constexpr std::array<FigurePiece, 1> far_trouser_pieces{{{MeshId::zombie_part_far, Paint::trousers}}};
constexpr std::array<FigurePiece, 1> ball_pieces{{{MeshId::body_sphere, Paint::skin}}};
constexpr std::array<FigurePiece, 1> box_pieces{{{MeshId::body_box, Paint::shirt}}};

// The same layout as the ragdoll templates, so both kinds of zombie look alike.
constexpr std::array<BodyPart, 7> standing{{
    {"Hips", {0, 0.95f, 0}, {0.36f, 0.25f, 0.22f}, false},
    {"Chest", {0, 1.3f, 0}, {0.42f, 0.45f, 0.25f}, false},
    {"Head", {0, 1.7f, 0}, {0.26f, 0.26f, 0.26f}, true},
    {"LeftArm", {-0.3f, 1.3f, 0}, {0.12f, 0.55f, 0.12f}, false},
    {"RightArm", {0.3f, 1.3f, 0}, {0.12f, 0.55f, 0.12f}, false},
    {"LeftLeg", {-0.12f, 0.45f, 0}, {0.15f, 0.85f, 0.15f}, false},
    {"RightLeg", {0.12f, 0.45f, 0}, {0.15f, 0.85f, 0.15f}, false},
}};
// The hips roll about their own centre.
static_assert(standing[0].name == "Hips");
constexpr float hip_height = standing[0].center.y;

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

float smooth(float t) {
    const float w = std::clamp(t, 0.0f, 1.0f);
    return w * w * (3 - 2 * w);
}

// A turn about the x, y or z axis through a point at `height` above the feet.
engine::Mat4 turn_about(float height, float degrees, const engine::Vec3& axis) {
    if (degrees == 0) return engine::Mat4(1);
    const engine::Vec3 at(0, height, 0);
    return glm::translate(glm::rotate(glm::translate(engine::Mat4(1), at), glm::radians(degrees), axis), -at);
}

// The share of the attack's arc an arm or the body is at: 0 walking, 1 fully wound up, then
// back through `landed` as the blow sweeps down and to 0 again.
float attack_mix(const AttackPose& pose, float wound, float landed) {
    if (pose.wind_up > 0) return wound * smooth(pose.wind_up);
    const float since = pose.since_blow;
    if (since < 0) return 0;
    if (since < sweep_seconds) return glm::mix(wound, landed, since / sweep_seconds);
    if (since < sweep_seconds + recover_seconds) return glm::mix(landed, 0.0f, (since - sweep_seconds) / recover_seconds);
    return 0;
}

} // namespace

Limb limb_of(std::string_view name) {
    const bool left = contains(name, "Left") || contains(name, "left");
    const bool right = contains(name, "Right") || contains(name, "right");
    const bool arm = contains(name, "Arm") || contains(name, "arm");
    const bool leg = contains(name, "Leg") || contains(name, "leg");
    // Equal flags mean that neither word or both were found, so a name must have exactly one side
    // and one kind. "LeftForearm" counts as a left arm, "Chest" as none.
    if (left == right || arm == leg) return Limb::none;
    if (arm) return left ? Limb::left_arm : Limb::right_arm;
    return left ? Limb::left_leg : Limb::right_leg;
}

float limb_swing_degrees(Limb limb, float phase, float amount) {
    const float a = std::clamp(amount, 0.0f, 1.0f);
    const float s = std::sin(phase);
    switch (limb) {
    case Limb::left_leg:
        return max_leg_swing * a * s;
    case Limb::right_leg:
        return -max_leg_swing * a * s;
    case Limb::left_arm:
        return arm_reach - max_arm_swing * a * s;
    case Limb::right_arm:
        return arm_reach + max_arm_swing * a * s;
    case Limb::none:
        return 0;
    }
    return 0;
}

float arm_attack_degrees(float walk_degrees, const AttackPose& pose) {
    return walk_degrees + attack_mix(pose, arms_raised - walk_degrees, arms_swept - walk_degrees);
}

float arm_spread_degrees(const AttackPose& pose) { return arms_apart + attack_mix(pose, arms_wide - arms_apart, 0); }

float body_lean_degrees(const AttackPose& pose) { return flinch_lean_degrees(pose) + attack_mix(pose, wind_up_lean, blow_lean); }

float flinch_lean_degrees(const AttackPose& pose) {
    if (pose.flinch <= 0 || pose.flinch >= 1) return 0;
    // Thrown back at once by the hit, then slowly upright again.
    const float t = pose.flinch;
    // The lean peaks a fifth of the way through: 0.1 gives 8 degrees, 0.2 the full 16, and 0.6 is
    // back to 8.
    return most_flinch_lean * (t < 0.2f ? t / 0.2f : 1 - (t - 0.2f) / 0.8f);
}

bool leans_in_flinch(std::string_view name) {
    const Limb limb = limb_of(name);
    return limb == Limb::left_arm || limb == Limb::right_arm || contains(name, "Chest") || contains(name, "Head");
}

engine::Mat4 flinch_matrix(float lean_degrees) { return turn_about(waist_height, -lean_degrees, x_axis); }

engine::Mat4 walk_sway_matrix(std::string_view name, float phase, float amount) {
    const float a = std::clamp(amount, 0.0f, 1.0f);
    if (a == 0) return engine::Mat4(1);
    const float stride = std::sin(phase);
    // Lowest where the legs are furthest apart, twice a stride; rocked over the foot that bears it.
    engine::Mat4 m = glm::translate(engine::Mat4(1), engine::Vec3(0, -body_sink * a * std::abs(stride), 0));
    m = glm::rotate(m, glm::radians(body_rock * a * stride), z_axis);
    if (contains(name, "Hips")) return m * turn_about(hip_height, hip_roll * a * stride, z_axis);
    if (!leans_in_flinch(name)) return m;
    m = m * turn_about(waist_height, -shoulder_roll * a * stride, z_axis) * turn_about(waist_height, shoulder_twist * a * stride, y_axis) *
        turn_about(waist_height, walking_hunch * a, x_axis);
    if (!contains(name, "Head")) return m;
    return m * turn_about(neck_height, head_loll * a * std::sin(phase + 1.2f), z_axis) *
           turn_about(neck_height, head_nod * a * std::sin(2 * phase), x_axis);
}

std::span<const BodyPart> standing_figure() { return standing; }

std::span<const FigurePiece> pieces_of(std::string_view name, bool round, bool far) {
    switch (limb_of(name)) {
    case Limb::left_arm:
    case Limb::right_arm:
        return far ? std::span<const FigurePiece>(far_skin_pieces) : arm_pieces;
    case Limb::left_leg:
    case Limb::right_leg:
        return far ? std::span<const FigurePiece>(far_trouser_pieces) : leg_pieces;
    case Limb::none:
        break;
    }
    if (contains(name, "Head")) return far ? std::span<const FigurePiece>(far_head_pieces) : head_pieces;
    if (contains(name, "Chest")) return far ? std::span<const FigurePiece>(far_shirt_pieces) : chest_pieces;
    if (contains(name, "Hips")) return far ? std::span<const FigurePiece>(far_trouser_pieces) : hips_pieces;
    if (round) return ball_pieces;
    return box_pieces;
}

std::optional<MeshId> shadow_mesh(MeshId mesh) {
    switch (mesh) {
    case MeshId::zombie_head:
        return MeshId::zombie_head_far;
    case MeshId::zombie_hips:
    case MeshId::zombie_torso:
    case MeshId::zombie_arm:
    case MeshId::zombie_leg:
        return MeshId::zombie_part_far;
    case MeshId::zombie_sleeve:
    case MeshId::zombie_trousers:
        return std::nullopt;
    default:
        return mesh;
    }
}

const engine::Vec4& FigureLook::operator[](Paint paint) const {
    switch (paint) {
    case Paint::skin:
        return skin;
    case Paint::shirt:
        return shirt;
    case Paint::trousers:
        return trousers;
    }
    return skin;
}

FigureLook figure_look(const engine::Vec4& skin, std::uint32_t seed) {
    // The kind of zombie, told by its skin, picks clothes of its own as much as the one zombie does.
    const std::uint32_t kind = lattice_hash(static_cast<std::uint32_t>(skin.r * 255), static_cast<std::uint32_t>(skin.g * 255),
                                            static_cast<std::uint32_t>(skin.b * 255));
    std::uint32_t h = (seed ^ kind) * 0x9E3779B1u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    // Worn to a different grey in each zombie.
    const float wear = 0.85f + 0.25f * static_cast<float>((h >> 20) & 0xFF) / 255.0f;
    const engine::Vec3 shirt = shirts[h % shirts.size()] * wear;
    const engine::Vec3 trousers = trouser_colours[(h >> 8) % trouser_colours.size()] * wear;
    return {skin, {shirt, skin.a}, {trousers, skin.a}};
}

engine::Mat4 part_matrix(const engine::Mat4& part_to_world, const engine::Vec3& center, const engine::Vec3& size, float swing_degrees,
                         float spread_degrees) {
    engine::Mat4 m = part_to_world;
    if (swing_degrees != 0 || spread_degrees != 0) {
        const engine::Vec3 pivot = center + engine::Vec3(0, size.y / 2, 0);
        m = glm::translate(m, pivot);
        // A forward swing lifts the limb's lower end towards +z, the figure's front; the spread
        // comes first, so a limb raised over the head stays out to its side.
        m = glm::rotate(m, glm::radians(-swing_degrees), x_axis);
        m = glm::rotate(m, glm::radians(spread_degrees), z_axis);
        m = glm::translate(m, -pivot);
    }
    m = glm::translate(m, center);
    return glm::scale(m, size);
}

} // namespace window

// Zombie body parts and their walk.
#include "window/render/zombie_figure.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace window {

namespace {

// Works out where a zombie's body parts go and how they are coloured, from part names, angles and
// poses, without keeping any state. limb_of() turns a name into a limb, and limb_swing_degrees()
// gives its walking angle. For arms, arm_attack_degrees() starts from that angle and returns to it
// after a blow. part_matrix() turns an angle into a box transform, while flinch_matrix() leans the
// upper body separately.
constexpr float max_leg_swing = 32;
constexpr float max_arm_swing = 22;
// Zombies walk with their arms half raised in front of them.
constexpr float arm_reach = 55;
// A blow is wound up with both arms over the head, then swept down in front of the body.
constexpr float arms_raised = 165;
// At 0 the arm hangs straight down, as part_matrix() then applies no turn.
constexpr float arms_swept = 0;
constexpr float sweep_seconds = 0.15f;
constexpr float recover_seconds = 0.3f;
constexpr float most_flinch_lean = 16;
constexpr float waist_height = 1.08f;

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

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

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
    // At a phase of half pi and a full stride, the left leg is at 32 and the right at -32, with
    // the left arm at 33 and the right at 77. At amount 0 the legs hang straight and both arms
    // stay at 55.
    const float a = std::clamp(amount, 0.0f, 1.0f);
    const float s = std::sin(phase);
    switch (limb) {
    case Limb::left_leg: return max_leg_swing * a * s;
    case Limb::right_leg: return -max_leg_swing * a * s;
    case Limb::left_arm: return arm_reach - max_arm_swing * a * s;
    case Limb::right_arm: return arm_reach + max_arm_swing * a * s;
    case Limb::none: return 0;
    }
    return 0;
}

float arm_attack_degrees(float walk_degrees, const AttackPose& pose) {
    // A wind-up takes precedence over the last blow, so a new attack can begin while the arms are
    // still recovering.
    if (pose.wind_up > 0) {
        const float w = std::clamp(pose.wind_up, 0.0f, 1.0f);
        // Smoothstep eases both ends of the rise: a quarter of the way through, the arm has
        // covered only about 16% of the angle.
        return glm::mix(walk_degrees, arms_raised, w * w * (3 - 2 * w));
    }
    const float since = pose.since_blow;
    if (since < 0) return walk_degrees;
    // Starts where a full wind-up ends, so the arm does not jump. With a walk angle of 55 it is at
    // 82.5 after 0.075 seconds, at 0 after 0.15, and halfway back at 27.5 after 0.3. The default
    // of infinity falls through to the plain walk.
    if (since < sweep_seconds) return glm::mix(arms_raised, arms_swept, since / sweep_seconds);
    if (since < sweep_seconds + recover_seconds) return glm::mix(arms_swept, walk_degrees, (since - sweep_seconds) / recover_seconds);
    return walk_degrees;
}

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

engine::Mat4 flinch_matrix(float lean_degrees) {
    if (lean_degrees == 0) return engine::Mat4(1);
    const engine::Vec3 waist(0, waist_height, 0);
    // The last transform written acts first: points are shifted so the waist is the origin,
    // turned, then shifted back. Without the shifts the body would tip about its feet.
    engine::Mat4 m = glm::translate(engine::Mat4(1), waist);
    m = glm::rotate(m, glm::radians(-lean_degrees), engine::Vec3(1, 0, 0));
    return glm::translate(m, -waist);
}

std::span<const BodyPart> standing_figure() { return standing; }

// Arms and unknown names keep the plain skin colour, and the alpha is kept for every part.
engine::Vec4 part_color(std::string_view name, const engine::Vec4& skin) {
    const engine::Vec3 rgb(skin);
    if (contains(name, "Leg") || contains(name, "Hips")) return {rgb * engine::Vec3(0.45f, 0.45f, 0.6f), skin.a};
    if (contains(name, "Chest")) return {rgb * engine::Vec3(0.75f, 0.68f, 0.6f), skin.a};
    if (contains(name, "Head")) return {glm::min(rgb * 1.15f, engine::Vec3(1)), skin.a};
    return skin;
}

engine::Mat4 part_matrix(const engine::Mat4& part_to_world, const engine::Vec3& center, const engine::Vec3& size, float swing_degrees) {
    engine::Mat4 m = part_to_world;
    if (swing_degrees != 0) {
        // The middle of the box's top face, which serves as shoulder or hip. For the standing left
        // arm that is 1.3 + 0.275 = 1.575 high.
        const engine::Vec3 pivot = center + engine::Vec3(0, size.y / 2, 0);
        m = glm::translate(m, pivot);
        // A forward swing lifts the limb's lower end towards +z, the figure's front.
        m = glm::rotate(m, glm::radians(-swing_degrees), engine::Vec3(1, 0, 0));
        m = glm::translate(m, -pivot);
    }
    m = glm::translate(m, center);
    // Scaling is written last so that it acts first, on the unit box. Applied after the turn, it
    // would skew a swinging limb.
    return glm::scale(m, size);
}

} // namespace window

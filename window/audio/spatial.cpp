// Distance fall-off and equal-power panning of positional voices.
#include "window/audio/spatial.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace window {

namespace {
constexpr float nearest_distance = 0.01f;
} // namespace

float distance_gain(float distance, const engine::SpatialSettings& spatial) {
    // The floor keeps the division away from zero, and far is never below near, as std::clamp
    // requires. With a range of 2 to 20, distance 1 gives 1, distance 8 gives 0.25 and distance 50
    // stays at 0.1.
    const float near = std::max(spatial.min_distance, nearest_distance);
    const float far = std::max(spatial.max_distance, near);
    return near / std::clamp(distance, near, far);
}

StereoGain equal_power_pan(float side) {
    // Maps side -1 .. 1 to an angle of 0 .. pi/2. The squares of the two gains then add up to 2 at
    // every side.
    const float angle = (std::clamp(side, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    return {std::numbers::sqrt2_v<float> * std::cos(angle), std::numbers::sqrt2_v<float> * std::sin(angle)};
}

StereoGain voice_gain(const Listener& listener, const engine::Vec3* position, const engine::SpatialSettings& spatial) {
    const float blend = std::clamp(spatial.spatial_blend, 0.0f, 1.0f);
    if (!position || blend <= 0) return {};
    const engine::Vec3 offset = *position - listener.position;
    const float distance = glm::length(offset);
    // A sound at the listener's own head has no side to come from.
    const float side = distance > 1e-4f ? glm::dot(offset / distance, listener.right) : 0.0f;
    const StereoGain pan = equal_power_pan(side);
    const float fall = distance_gain(distance, spatial);
    // With blend 0.5 and fall 0.5, a centred sound gets 0.5 + 0.5 * 0.5 * 1 = 0.75 in each ear.
    return {(1 - blend) + blend * fall * pan.left, (1 - blend) + blend * fall * pan.right};
}

} // namespace window

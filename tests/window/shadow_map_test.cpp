// Fitting the sun's depth map to the view: it holds what the player sees nearby, keeps its size
// as the player turns, and moves in whole texels as the player walks, so shadow edges stay put.
#include "window/render/shadow_map.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vec3;
using window::CameraPose;
using window::Projection;

const Projection view{60, 16.0f / 9.0f, 0.05f, 1000};
const Vec3 sun = glm::normalize(Vec3(0.4f, -0.45f, 0.6f));
constexpr float distance = 35;
constexpr int size = 1024;

CameraPose looking(float yaw, Vec3 at = {2, 0.6f, 10}) { return {at, engine::quat_from_euler_degrees({5, yaw, 0})}; }

Vec3 in_map(const engine::Mat4& m, Vec3 world) { return Vec3(m * engine::Vec4(world, 1)); }

TEST(ShadowFit, HoldsTheViewOutToItsDistanceAndTheHousesTowardsTheSun) {
    for (const float yaw : {0.0f, 70.0f, 200.0f}) {
        const CameraPose camera = looking(yaw);
        const engine::Mat4 m = window::fit_shadow(camera, view, sun, distance, size);
        const float half = std::tan(glm::radians(30.0f));
        for (const float x : {-1.0f, 1.0f})
            for (const float y : {-1.0f, 1.0f})
                for (const float along : {0.5f, distance * 0.6f, distance}) {
                    const Vec3 corner = camera.position + camera.rotation * (Vec3(x * half * view.aspect, y * half, 1) * along);
                    const Vec3 p = in_map(m, corner);
                    EXPECT_LE(std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}), 1.0f) << "yaw " << yaw << " at " << along;
                }
        // A roof 30 m up between the view and the sun still casts into it.
        const Vec3 roof = in_map(m, camera.position + Vec3(0, 30, 0) - sun * 20.0f);
        EXPECT_GE(roof.z, -1.0f);
    }
}

TEST(ShadowFit, KeepsItsSizeAsThePlayerTurnsAndMovesInWholeTexels) {
    const engine::Mat4 ahead = window::fit_shadow(looking(0), view, sun, distance, size);
    const engine::Mat4 turned = window::fit_shadow(looking(130), view, sun, distance, size);
    EXPECT_NEAR(glm::length(Vec3(ahead[0])), glm::length(Vec3(turned[0])), 1e-6f) << "the map's scale changed with the turn";
    // A fixed point in the street lands on the same spot of its texel however the player walks.
    const Vec3 post{5, 0, 20};
    auto texel_phase = [&](const engine::Mat4& m) {
        const Vec3 p = in_map(m, post) * 0.5f + 0.5f;
        return engine::Vec2(p.x * size - std::floor(p.x * size), p.y * size - std::floor(p.y * size));
    };
    const engine::Vec2 first = texel_phase(ahead);
    for (const float step : {0.013f, 0.21f, 1.7f}) {
        const engine::Vec2 later =
            texel_phase(window::fit_shadow(looking(0, Vec3(2 + step, 0.6f, 10 + step * 0.5f)), view, sun, distance, size));
        for (int axis = 0; axis < 2; ++axis) {
            const float d = std::abs(later[axis] - first[axis]);
            EXPECT_LT(std::min(d, 1 - d), 0.02f) << "walked " << step << " m";
        }
    }
}

TEST(ShadowSetup, OffDrawsNoMapAndHighIsFinerThanLow) {
    EXPECT_EQ(window::shadow_setup(window::ShadowQuality::off).map_size, 0);
    const auto low = window::shadow_setup(window::ShadowQuality::low);
    const auto high = window::shadow_setup(window::ShadowQuality::high);
    EXPECT_GT(high.map_size, low.map_size);
    EXPECT_GT(high.taps, low.taps);
    EXPECT_LT(high.distance / static_cast<float>(high.map_size), low.distance / static_cast<float>(low.map_size)) << "metres per texel";
}

} // namespace

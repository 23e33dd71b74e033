// Placement of voices: inverse-distance fall-off, equal-power pan and the flat/positional blend.
#include "window/audio/spatial.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using engine::Vec3;
using window::Listener;

// The gain of one side when a sound is panned fully to it. The centre has 1 on both sides, a power
// of 2, and one side alone needs the square root of 2 to match that.
constexpr float root2 = std::numbers::sqrt2_v<float>;

struct FallCase {
    float distance;
    float gain;
};

class DistanceGain : public ::testing::TestWithParam<FallCase> {};

TEST_P(DistanceGain, FallsAsMinOverDistanceBetweenMinAndMax) {
    // In order: the flat-to-placed blend, the minimum distance and the maximum distance.
    const engine::SpatialSettings spatial{1, 2, 20};
    EXPECT_FLOAT_EQ(window::distance_gain(GetParam().distance, spatial), GetParam().gain);
}

// The gain is 2 divided by the distance, with the distance held between 2 and 20. So 8 gives 2 / 8
// = 0.25 and 60 counts as 20, giving 0.1. Distance 0 counts as 2, which also keeps the division
// away from zero.
INSTANTIATE_TEST_SUITE_P(Distances, DistanceGain,
                         ::testing::Values(FallCase{0, 1}, FallCase{1, 1}, FallCase{2, 1}, FallCase{4, 0.5f}, FallCase{8, 0.25f},
                                           FallCase{20, 0.1f}, FallCase{60, 0.1f}));

struct PanCase {
    float side;
    float left;
    float right;
};

class Pan : public ::testing::TestWithParam<PanCase> {};

TEST_P(Pan, KeepsTheLevelOfAFlatSoundInPower) {
    const window::StereoGain g = window::equal_power_pan(GetParam().side);
    EXPECT_NEAR(g.left, GetParam().left, 1e-5f);
    EXPECT_NEAR(g.right, GetParam().right, 1e-5f);
    EXPECT_NEAR(g.left * g.left + g.right * g.right, 2.0f, 1e-5f);
}

// The side from -1 to 1 maps to an angle from 0 to 90 degrees: 0.5 gives 67.5, whose cosine is
// 0.3827 for the left and sine 0.9239 for the right. A side of 3 is held at 1.
INSTANTIATE_TEST_SUITE_P(Sides, Pan,
                         ::testing::Values(PanCase{-1, root2, 0}, PanCase{0, 1, 1}, PanCase{1, 0, root2},
                                           PanCase{0.5f, root2 * 0.3826834f, root2 * 0.9238795f}, PanCase{3, 0, root2}));

TEST(VoiceGain, AFlatVoiceIgnoresWhereItIs) {
    const Listener listener{{0, 0, 0}, {1, 0, 0}};
    const Vec3 far_right{100, 0, 0};
    const window::StereoGain flat = window::voice_gain(listener, &far_right, {0, 1, 500});
    EXPECT_FLOAT_EQ(flat.left, 1);
    EXPECT_FLOAT_EQ(flat.right, 1);
    // With no position the voice stays flat, even though the blend asks for full placement.
    const window::StereoGain nowhere = window::voice_gain(listener, nullptr, {1, 1, 500});
    EXPECT_FLOAT_EQ(nowhere.left, 1);
    EXPECT_FLOAT_EQ(nowhere.right, 1);
}

TEST(VoiceGain, APlacedVoiceFallsOffAndPansFromTheListenersRight) {
    // The second vector is the listener's right, here -z, so +x is straight ahead. A pan taken
    // from the world's x axis would fail both halves of this test.
    const Listener listener{{10, 0, 10}, {0, 0, -1}};
    const Vec3 on_the_right{10, 0, 6};
    const window::StereoGain g = window::voice_gain(listener, &on_the_right, {1, 2, 500});
    EXPECT_NEAR(g.left, 0, 1e-5f);
    EXPECT_NEAR(g.right, root2 * 0.5f, 1e-5f) << "4 units away with a minimum of 2: half";

    // Also 4 units away, but at a right angle to the listener's right. The pan is therefore 0 and
    // both sides get just the fall-off, 2 / 4 = 0.5.
    const Vec3 ahead{14, 0, 10};
    const window::StereoGain front = window::voice_gain(listener, &ahead, {1, 2, 500});
    EXPECT_NEAR(front.left, 0.5f, 1e-5f);
    EXPECT_NEAR(front.right, 0.5f, 1e-5f);
}

TEST(VoiceGain, HalfBlendSitsHalfwayBetweenFlatAndPlaced) {
    const Listener listener{};
    const Vec3 hard_right{1, 0, 0};
    // At distance 1 with a minimum of 1 there is no fall-off, so the placed gains are 0 and root2.
    // Halfway to the flat 1 and 1 gives 0.5 on the left and about 1.207 on the right.
    const window::StereoGain g = window::voice_gain(listener, &hard_right, {0.5f, 1, 500});
    EXPECT_NEAR(g.left, 0.5f, 1e-5f);
    EXPECT_NEAR(g.right, 0.5f + 0.5f * root2, 1e-5f);
}

TEST(VoiceGain, ASoundAtTheListenersHeadIsCentred) {
    const Listener listener{{3, 1, 2}, {1, 0, 0}};
    const Vec3 here{3, 1, 2};
    // The offset to the voice has zero length and so no direction. Normalizing it blindly would
    // give NaN, which fails both comparisons.
    const window::StereoGain g = window::voice_gain(listener, &here, {1, 1, 500});
    EXPECT_FLOAT_EQ(g.left, 1);
    EXPECT_FLOAT_EQ(g.right, 1);
}

} // namespace

// Particles: worked out from the age of their system, the same every frame, gone when the effect ends.
#include "window/render/particle_effects.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Emits one system into a fresh list, with place and direction fixed, so that effect, age and seed
// alone decide what comes back. The tests compare such lists at different ages and seeds.
std::vector<window::ParticleSprite> at(std::string_view effect, float age, std::uint32_t seed = 7) {
    std::vector<window::ParticleSprite> out;
    window::emit_particles({effect, {1, 2, 3}, {0, 1, 0}, age, seed}, out);
    return out;
}

// The parameter is the effect's name; both tests below run for each name in the list.
class Effects : public ::testing::TestWithParam<const char*> {};

TEST_P(Effects, DrawSomethingWhileTheyLastAndNothingAfter) {
    const std::string effect = GetParam();
    EXPECT_FALSE(at(effect, 0.01f).empty());
    EXPECT_TRUE(at(effect, window::effect_lifetime(effect) + 0.01f).empty());
    EXPECT_TRUE(at(effect, -0.1f).empty());
}

TEST_P(Effects, LookTheSameEveryFrameForOneSystemAndDifferentForAnother) {
    // Half the lifetime caps the age so that a short effect is still alive when looked at: one
    // lasting 0.06 seconds would be sampled at 0.03, one lasting a second at 0.1.
    const float age = std::min(0.1f, window::effect_lifetime(GetParam()) / 2);
    const auto first = at(GetParam(), age, 11);
    const auto again = at(GetParam(), age, 11);
    const auto other = at(GetParam(), age, 12);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), again.size());
    // Another seed may change the number of particles or only their places; either counts, and the
    // loop checks the index because the other list may be shorter.
    bool differs = first.size() != other.size();
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position, again[i].position);
        if (i < other.size() && first[i].position != other[i].position) differs = true;
    }
    EXPECT_TRUE(differs);
}

INSTANTIATE_TEST_SUITE_P(Named, Effects, ::testing::Values("blood", "sparks", "explosion", "muzzle_flash", "dust"));

TEST(ParticleEffects, BloodSpraysOutOfThePointAndFalls) {
    const auto early = at("blood", 0.0f);
    // At age zero no particle has left the emitting point yet.
    for (const auto& p : early)
        EXPECT_NEAR(glm::length(p.position - engine::Vec3(1, 2, 3)), 0, 1e-5);
    float early_height = 0, late_height = 0;
    const auto soon = at("blood", 0.1f);
    const auto later = at("blood", 0.4f);
    // Each sum is divided by its own list's size, so the mean heights compare fairly even if the
    // two ages hold different numbers of particles.
    for (const auto& p : soon)
        early_height += p.position.y / static_cast<float>(soon.size());
    for (const auto& p : later)
        late_height += p.position.y / static_cast<float>(later.size());
    EXPECT_LT(late_height, early_height);
}

TEST(ParticleEffects, AnExplosionOutlastsASparkAndFadesAsItGoes) {
    EXPECT_GT(window::effect_lifetime("explosion"), window::effect_lifetime("sparks"));
    // Both maxima start at zero, so an explosion with no particles left at two seconds counts as
    // fully faded.
    float early_alpha = 0, late_alpha = 0;
    for (const auto& p : at("explosion", 0.05f))
        early_alpha = std::max(early_alpha, p.color.a);
    for (const auto& p : at("explosion", 2.0f))
        late_alpha = std::max(late_alpha, p.color.a);
    EXPECT_GT(early_alpha, 0.8f);
    EXPECT_LT(late_alpha, early_alpha);
}

} // namespace

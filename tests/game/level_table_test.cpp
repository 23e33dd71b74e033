// The mode-1 rule tables: where they have data and where they have none.
#include "game/level_table.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

using n_level_handeling::mode1_level_data;
using n_level_handeling::wave_threshold;

// The lookup returns an empty optional outside its range. Both edges are probed from each side, 0
// and 1 as well as 20 and 21.
TEST(LevelTable, LevelsOutside1To20HaveNoData) {
    for (int level : {0, -3, 21, 99})
        EXPECT_FALSE(mode1_level_data(level)) << level;
    for (int level : {1, 10, 11, 20})
        EXPECT_TRUE(mode1_level_data(level)) << level;
}

// The two neighbours differ in every field, so an index that is off by one at the seam shows up at
// once.
TEST(LevelTable, LevelsTenAndElevenSitOnEitherSideOfTheTableSeam) {
    const auto ten = mode1_level_data(10);
    EXPECT_EQ(ten->kill_target, 50);
    EXPECT_EQ(ten->ammunition, 25000000);
    EXPECT_EQ(ten->objective, "Good to see you clearing the mood, Now Kill 50 Zombies");
    const auto eleven = mode1_level_data(11);
    EXPECT_EQ(eleven->kill_target, 8);
    EXPECT_EQ(eleven->ammunition, 6000000);
    EXPECT_EQ(eleven->objective, "New task given to you, Kill 8 Zombies!");
}

TEST(LevelTable, WaveThresholdsPerLevel) {
    // 0: the level has no such wave.
    const std::array<std::array<int, 4>, 10> expected{{
        {10, 5, 0, 0},
        {8, 4, 0, 0},
        {14, 7, 0, 0},
        {16, 8, 0, 0},
        {22, 14, 7, 0},
        {24, 16, 8, 0},
        {28, 21, 14, 7},
        {32, 24, 16, 8},
        {36, 27, 18, 9},
        {40, 30, 20, 10},
    }};
    for (int level = 1; level <= 10; ++level)
        for (int wave = 1; wave <= 4; ++wave) {
            // Levels and waves count from 1 and the array from 0: level 7, wave 2 reads
            // expected[6][1], which is 21.
            const int want = expected[static_cast<std::size_t>(level - 1)][static_cast<std::size_t>(wave - 1)];
            // A missing wave comes back as an empty optional, which value_or turns into the 0 used
            // in the array.
            EXPECT_EQ(wave_threshold(level, wave).value_or(0), want) << "level " << level << " wave " << wave;
        }
}

// Levels 11 to 20 have targets but no waves. Level 7 has all four waves, so 0 and 5 fail there
// because of the wave number and not the level.
TEST(LevelTable, NoWavesOutsideLevels1To10OrWaves1To4) {
    for (int level : {0, 11, 19, 20, -1})
        EXPECT_FALSE(wave_threshold(level, 1)) << level;
    EXPECT_FALSE(wave_threshold(7, 0));
    EXPECT_FALSE(wave_threshold(7, 5));
}

} // namespace

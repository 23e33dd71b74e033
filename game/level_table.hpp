// The fixed rule tables of mode 1: each level's kill target, ammunition and objective text,
// and the remaining counts at which its zombie waves switch on.
#pragma once

#include <optional>
#include <string>

namespace n_level_handeling {

struct level_data {
    int kill_target = 0;
    int ammunition = 0;
    std::string objective;
};

// Levels 1 to 20 of mode 1; nothing for any other level.
std::optional<level_data> mode1_level_data(int level);

inline constexpr int levels_with_waves = 10;
inline constexpr int max_waves = 4;

// The remaining count at or below which wave `wave` (from 1) of `level` switches on;
// nothing where the level has no such wave.
std::optional<int> wave_threshold(int level, int wave);

} // namespace n_level_handeling

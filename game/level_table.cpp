// The mode-1 level tables.
#include "game/level_table.hpp"

#include <array>
#include <string_view>

namespace n_level_handeling {

namespace {

// Answers two questions about a mode-1 level, both by one-based number. mode1_level_data takes
// levels 1 to 10 from four parallel arrays read at one shared index and levels 11 to 20 from a
// switch, and both routes end in make, so the number in the objective text is the kill target
// itself. wave_threshold reads a separate table that covers levels 1 to 10. An unknown level or
// wave gives an empty optional, so a caller must test the result before using it.
constexpr std::array<int, 10> kill_targets{15, 12, 21, 24, 30, 32, 35, 40, 45, 50};
constexpr std::array<int, 10> ammunition{600000, 700000, 10000000, 12000000, 15000000, 17000000, 20000000, 24000000, 24000000, 25000000};
// The text before and after the number: entry i here, in second_pieces and in the two arrays above
// belongs to level i + 1, so a change of order must be made in all four.
constexpr std::array<std::string_view, 10> first_pieces{
    "Show your shooting skills, Kill ",
    "Kill ",
    "Load your gun and Kill ",
    "So far so good, Kill ",
    "Difficult to shoot so stay safe and Kill ",
    "You are good citizen, Get rid of ",
    "Buy high quality weapons to kill ",
    "Only Latest weapons can help you here to kill ",
    "You are so close to win, Kill ",
    "Good to see you clearing the mood, Now Kill ",
};
constexpr std::array<std::string_view, 10> second_pieces{
    " Zombies", " Zombies before they kill you", " Zombies ", " Zombies", " Zombies", " Zombies", " Zombies", " Zombies", " Zombies",
    " Zombies",
};

// Thresholds per level; 0 marks "no such wave" (a wave at 0 would come with the last kill).
constexpr std::array<std::array<int, max_waves>, levels_with_waves> thresholds{{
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

// Joins the pieces exactly as given and adds no space of its own. Level 2 gives "Kill " + "12" + "
// Zombies before they kill you".
level_data make(int kill_target, int ammo, std::string_view first, std::string_view second) {
    return {kill_target, ammo, std::string(first) + std::to_string(kill_target) + std::string(second)};
}

} // namespace

std::optional<level_data> mode1_level_data(int level) {
    if (level >= 1 && level <= 10) {
        // Level 1 reads index 0. The range check has to come first, since level 0 would turn into
        // a huge unsigned index here.
        const auto i = static_cast<std::size_t>(level - 1);
        return make(kill_targets[i], ammunition[i], first_pieces[i], second_pieces[i]);
    }
    switch (level) {
    case 11:
        return make(8, 6000000, "New task given to you, Kill ", " Zombies!");
    case 12:
        return make(11, 7000000, "You did well earlier, Expecting the same aggressions from you, Now Kill ", " Zombies!");
    case 13:
        return make(13, 10000000, "You are going well, Keep it Up, Kill ", " Zombies!");
    case 14:
        return make(14, 12000000, "Try to Enhance Your shooting skills, Kill ", " Zombies!");
    case 15:
        return make(18, 15000000, "Tough time is there, Kill ", " Zombies");
    case 16:
        return make(21, 17000000, "Almost half of the area is cleared, Kill ", " Zombies");
    case 17:
        return make(24, 20000000, "90 % people failed in this Mission, Kill ", " Zombies");
    case 18:
        return make(28, 24000000, "You have some great hunting habit, Kill ", " Zombies");
    case 19:
        return make(30, 24000000, "Survive till the end, Kill ", "Zombies");
    case 20:
        return make(33, 25000000, "You are on the edge!Do your best! Kill ", " Zombies");
    default:
        return std::nullopt;
    }
}

std::optional<int> wave_threshold(int level, int wave) {
    // The array access below does not check its bounds, so both numbers are checked here, before 1
    // is taken from each.
    if (level < 1 || level > levels_with_waves || wave < 1 || wave > max_waves) return std::nullopt;
    // Level 5, wave 3 reads row 4, column 2 and gives 7; wave 4 of that level reads 0 and so gives
    // nothing.
    const int value = thresholds[static_cast<std::size_t>(level - 1)][static_cast<std::size_t>(wave - 1)];
    if (value == 0) return std::nullopt;
    return value;
}

} // namespace n_level_handeling

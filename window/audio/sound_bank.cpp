// The clip names of the scenes and the kit, each with its recipe.
#include "window/audio/sound_bank.hpp"

#include "window/audio/sound_recipes.hpp"

#include <algorithm>

namespace window {

namespace {

// The music first: the first scene asks for it on its first frame.
constexpr std::array<SoundBank::Recipe, SoundBank::recipe_count> table{{
    {"music_menu", recipes::music_menu},
    {"music_mission", recipes::music_mission},
    {"button_click", recipes::button_click},
    {"explosion", recipes::explosion},
    {"bullet_impact", recipes::bullet_impact},
    {"flesh_hit", recipes::flesh_hit},
    {"zombie_growl", recipes::zombie_growl},
    {"zombie_attack_growl", recipes::zombie_attack_growl},
    {"zombie_swipe", recipes::zombie_swipe},
    {"zombie_die", recipes::zombie_die},
    {"zombie_death_splat", recipes::zombie_death_splat},
    {"headshot", recipes::headshot},
    {"player_pain", recipes::player_pain},
    {"player_die", recipes::player_die},
    {"pistol_shot", recipes::pistol_shot},
    {"rifle_shot", recipes::rifle_shot},
    {"smg_shot", recipes::smg_shot},
    {"shotgun_shot", recipes::shotgun_shot},
    {"sniper_shot", recipes::sniper_shot},
    {"crossbow_shot", recipes::crossbow_shot},
    {"machete_swing", recipes::machete_swing},
    {"pistol_reload", recipes::pistol_reload},
    {"rifle_reload", recipes::rifle_reload},
    {"smg_reload", recipes::smg_reload},
    {"shotgun_reload", recipes::shotgun_reload},
    {"sniper_reload", recipes::sniper_reload},
    {"crossbow_reload", recipes::crossbow_reload},
    {"dry_fire", recipes::dry_fire},
    {"pickup_ammo", recipes::pickup_ammo},
}};

// A std::array quietly fills missing entries with empty ones; this stops the count and
// the table drifting apart.
static_assert(std::ranges::none_of(table, [](const SoundBank::Recipe& r) { return r.name.empty(); }));

// Gives table.size() for an unknown name; knows and get both test for that value. The index also
// picks the clip's slot, as slots_ runs parallel to the table.
std::size_t index_of(std::string_view name) {
    const auto found = std::ranges::find(table, name, &SoundBank::Recipe::name);
    return static_cast<std::size_t>(found - table.begin());
}

} // namespace

const std::array<SoundBank::Recipe, SoundBank::recipe_count>& SoundBank::recipes() { return table; }

bool SoundBank::knows(std::string_view name) { return index_of(name) < table.size(); }

std::shared_ptr<const Clip> SoundBank::get(std::string_view name) {
    const std::size_t index = index_of(name);
    // All unknown names share the one blip slot, so the blip is synthesized once however many
    // names are missing.
    if (index >= table.size()) return made(blip_, recipes::blip);
    return made(slots_[index], table[index].make);
}

void SoundBank::build_all() {
    for (std::size_t i = 0; i < table.size(); ++i)
        made(slots_[i], table[i].make);
}

std::shared_ptr<const Clip> SoundBank::made(Slot& slot, Clip (*make)()) {
    // The first caller synthesizes the clip while others asking for the same slot wait, and
    // different slots can be filled at the same time. If make throws, the flag stays unset and the
    // next call tries again. Once set, slot.clip is not written again, which is why it can be read
    // below without a lock.
    std::call_once(slot.once, [&] { slot.clip = std::make_shared<const Clip>(make()); });
    // The caller gets a share in the clip, so a voice still playing it keeps the samples alive on
    // its own account.
    return slot.clip;
}

} // namespace window

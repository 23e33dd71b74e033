// The level content of "game_play" as a designer leaves it: every mode-1 level holds the
// zombies its kill target and waves need, every mode-2 level has a zone to win it, and each
// level fields both kinds of zombie.
#include "mission_fixture.hpp"

#include "game/character_damage.hpp"
#include "game/diffuse_bomb.hpp"
#include "game/hostage_save.hpp"
#include "game/level_table.hpp"
#include "game/player_enter.hpp"
#include "game/soldier_enter.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_spawner.hpp"

#include "engine/physics/rigidbody.hpp"

namespace {

struct Census {
    int zombies = 0; // placed, plus those the level's spawners bring in
    int ragdolls = 0;
    int dead_bodies = 0;
    int objective_zones = 0;
    int bomb_zones = 0;
};

// Everything under `object`, switched on or not, apart from the subtrees named in `skip`.
void count(const engine::Object& object, Census& census, const std::vector<std::string>& skip = {}) {
    if (std::find(skip.begin(), skip.end(), object.name()) != skip.end()) return;
    if (object.get<kit::AI>()) {
        ++census.zombies;
        const auto* damage = object.get<CharacterDamage>();
        std::size_t bodies = 0;
        auto count_bodies = [&](auto& self, const engine::Object& o) -> void {
            bodies += o.get_all<engine::Rigidbody>().size();
            for (const engine::Object* child : o.children())
                self(self, *child);
        };
        count_bodies(count_bodies, object);
        if (bodies > 1)
            ++census.ragdolls;
        else if (damage && !damage->deadReplacement.empty())
            ++census.dead_bodies;
    }
    if (const auto* spawner = object.get<kit::NPCSpawner>()) census.zombies += std::max(0, spawner->totalToSpawn);
    if (object.get<hostage_save>() || object.get<player_enter>() || object.get<soldier_enter>()) ++census.objective_zones;
    if (object.get<diffuse_bomb>()) {
        ++census.objective_zones;
        ++census.bomb_zones;
    }
    for (const engine::Object* child : object.children())
        count(*child, census, skip);
}

using MissionContent = test::MissionTest;

TEST_F(MissionContent, EveryMode1LevelHoldsEnoughZombiesBeforeEachWaveAndInAll) {
    load(1, 1);
    for (int level = 1; level <= 20; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string path = "Levels/mode1/m1_level_" + std::to_string(level);
        const int target = n_level_handeling::mode1_level_data(level)->kill_target;
        Census content;
        count(named(path), content, {"wave_1", "wave_2", "wave_3", "wave_4"});
        int available = content.zombies;
        for (int wave = 1; wave <= n_level_handeling::max_waves; ++wave) {
            const auto threshold = n_level_handeling::wave_threshold(level, wave);
            if (!threshold) break;
            EXPECT_GE(available, target - *threshold) << "too few zombies to bring wave " << wave << " on";
            Census in_wave;
            count(named(path + "/wave_" + std::to_string(wave)), in_wave);
            EXPECT_GT(in_wave.zombies, 0) << "wave " << wave << " is empty";
            available += in_wave.zombies;
        }
        EXPECT_GE(available, target);
        EXPECT_GT(content.ragdolls, 0);
        EXPECT_GT(content.dead_bodies, 0);
    }
}

TEST_F(MissionContent, EveryMode2LevelHasAZoneToWinItAndOneBombAtMost) {
    load(2, 1);
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Census census;
        count(named("Levels/mode2/m2_level_" + std::to_string(level)), census);
        EXPECT_GT(census.objective_zones, 0);
        // The bomb's bar is found by name, so two bombs in one level would share one bar.
        EXPECT_LE(census.bomb_zones, 1);
        EXPECT_GT(census.ragdolls, 0);
        EXPECT_GT(census.dead_bodies, 0);
    }
}

} // namespace

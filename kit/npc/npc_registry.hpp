// Every live NPC brain of the run, by faction: how brains find enemies, and how the
// player's side (or an autoplay player) finds the zombies still standing.
#pragma once

#include "engine/object_ref.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace engine {
class Application;
class Object;
} // namespace engine

namespace kit {

class AI;

// Faction numbers: brains of one faction never fight each other.
inline constexpr int faction_player_side = 1;
inline constexpr int faction_zombies = 2;

class NPCRegistry {
public:
    static NPCRegistry& of(engine::Application& app);

    void add(AI& npc);
    void remove(AI& npc);
    bool contains(const AI& npc) const;

    // The live brains of one faction (empty for a faction nobody belongs to).
    const std::vector<AI*>& faction(int faction_number) const;
    std::vector<AI*> all() const;
    const std::map<int, std::vector<AI*>>& factions() const { return by_faction_; }
    std::size_t count() const;

    // The active object tagged "Player", looked up again at most once a frame while missing.
    engine::Object* player(engine::Application& app);

private:
    std::map<int, std::vector<AI*>> by_faction_;
    engine::ObjectRef player_;
    std::uint64_t player_lookup_frame_ = UINT64_MAX;
};

} // namespace kit

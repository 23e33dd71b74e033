// Brings NPCs into a level: instantiates a template at its spawn points, one per interval,
// while fewer than `maxAlive` of its own are standing and until `totalToSpawn` have come.
#pragma once

#include "engine/object.hpp"

#include <string>
#include <vector>

namespace kit {

class AI;

class NPCSpawner : public engine::Component {
public:
    static constexpr std::string_view type_name = "NPCSpawner";
    static void describe(engine::ClassBuilder<NPCSpawner>& c);

    std::string npcTemplate;                    // the template each spawn instantiates
    std::vector<engine::ObjectRef> spawnPoints; // taken in turn; the spawner itself when empty
    int maxAlive = 5;
    int totalToSpawn = -1; // below 0: no limit
    float spawnInterval = 3.0f;
    float firstDelay = 0.0f;
    bool huntPlayer = true; // spawned brains go for the player at once

    void on_enable() override;

    // One spawn now, when the limits allow; the new NPC's root, or nullptr.
    engine::Object* spawn();
    void spawn_now() { spawn(); }
    // Called when one of this spawner's NPCs dies (or leaves), so another may come.
    void remove(AI& npc);

    int alive() const { return static_cast<int>(alive_.size()); }
    int spawned() const { return spawned_; }

private:
    engine::Routine<void> spawning();
    engine::Transform& next_point();

    std::vector<AI*> alive_;
    int spawned_ = 0;
    std::size_t next_point_ = 0;
};

} // namespace kit

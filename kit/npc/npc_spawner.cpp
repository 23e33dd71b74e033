// The NPC spawner.
#include "kit/npc/npc_spawner.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "kit/npc/ai.hpp"

#include <algorithm>

namespace kit {

// Spawns NPCs from a routine that starts when the component is enabled and calls spawn once per
// interval. spawn checks the limits, instantiates the template at the next point and lists the
// brain in alive_. A place there is freed only through remove, while spawned_ only grows.
void NPCSpawner::describe(engine::ClassBuilder<NPCSpawner>& c) {
    c.field("npcTemplate", &NPCSpawner::npcTemplate)
        .field("spawnPoints", &NPCSpawner::spawnPoints)
        .field("maxAlive", &NPCSpawner::maxAlive)
        .field("totalToSpawn", &NPCSpawner::totalToSpawn)
        .field("spawnInterval", &NPCSpawner::spawnInterval)
        .field("firstDelay", &NPCSpawner::firstDelay)
        .field("huntPlayer", &NPCSpawner::huntPlayer);
    c.operation("spawn", &NPCSpawner::spawn_now);
}

void NPCSpawner::on_enable() { start_routine(spawning()); }

engine::Routine<void> NPCSpawner::spawning() {
    if (firstDelay > 0) co_await engine::wait_seconds(firstDelay);
    while (totalToSpawn < 0 || spawned_ < totalToSpawn) {
        // The result is ignored: a spawn refused because maxAlive is reached is not counted, and
        // the loop tries again after the next wait.
        spawn();
        // A zero interval would spin within one frame; one spawn a frame at the most.
        if (spawnInterval > 0)
            co_await engine::wait_seconds(spawnInterval);
        else
            co_await engine::next_frame();
    }
}

engine::Object* NPCSpawner::spawn() {
    if (npcTemplate.empty()) return nullptr;
    if (alive() >= maxAlive) return nullptr;
    if (totalToSpawn >= 0 && spawned_ >= totalToSpawn) return nullptr;
    engine::Transform& point = next_point();
    engine::Object& npc = app().scenes().instantiate(npcTemplate, point.position(), point.rotation());
    ++spawned_;
    if (AI* brain = npc.get_in_children<AI>(true)) {
        brain->spawned_by(*this);
        if (huntPlayer) brain->hunt_player();
        alive_.push_back(brain);
    }
    return &npc;
}

void NPCSpawner::remove(AI& npc) { std::erase(alive_, &npc); }

engine::Transform& NPCSpawner::next_point() {
    std::vector<engine::Object*> points;
    for (const auto& ref : spawnPoints)
        if (engine::Object* o = ref.get()) points.push_back(o);
    if (points.empty()) return transform();
    // The counter wraps over the points that still exist: with three of them, counts 0, 1, 2, 3
    // pick the first, second, third and first again.
    engine::Object& chosen = *points[next_point_ % points.size()];
    ++next_point_;
    return chosen.transform();
}

} // namespace kit

// The spawner: one NPC per interval at its points in turn, never more standing than allowed,
// never more in all than its total; a death makes room for the next.
#include "npc_scene.hpp"

#include "kit/npc/npc_registry.hpp"
#include "kit/npc/npc_spawner.hpp"

namespace {

using engine::Vec3;

// Runs a spawner against a live registry of zombies and checks its count after each stretch of
// time. The helper builds the spawner switched off, gives it two child points and its limits, then
// switches it on, so it starts with everything set. Deaths are played by taking a zombie out of
// the registry.
class Spawner : public test::NPCScene {
protected:
    kit::NPCSpawner& spawner(int max_alive, int total) {
        engine::Object& o = app.world().create("spawner");
        o.set_active(false);
        for (const Vec3& at : {Vec3(-5, 0, 0), Vec3(5, 0, 0)}) {
            engine::Object& point = app.world().create("point", &o);
            point.transform().set_position(at);
        }
        auto& s = o.add<kit::NPCSpawner>();
        s.npcTemplate = "walker";
        for (engine::Object* point : o.children())
            s.spawnPoints.push_back(point);
        s.maxAlive = max_alive;
        s.totalToSpawn = total;
        s.spawnInterval = 1.0f;
        o.set_active(true);
        return s;
    }
};

TEST_F(Spawner, SpawnsOnItsTimerAtItsPointsInTurnUpToItsLimits) {
    player({0, 1, 20});
    kit::NPCSpawner& s = spawner(2, 3);
    // A reference to the registry's own list, so its size and order change as zombies come and go.
    auto& zombies = kit::NPCRegistry::of(app).faction(kit::faction_zombies);
    run(0.05);
    ASSERT_EQ(s.spawned(), 1) << "the first comes at once";
    EXPECT_EQ(zombies.size(), 1u);
    EXPECT_EQ(zombies[0]->transform().position().x, -5.0f);
    EXPECT_TRUE(zombies[0]->huntPlayer);
    run(1.0);
    ASSERT_EQ(s.spawned(), 2);
    EXPECT_EQ(zombies[1]->transform().position().x, 5.0f);
    // Three intervals pass, so only the limit on those standing can hold the third back.
    run(3.0);
    EXPECT_EQ(s.spawned(), 2) << "two standing is the most it allows";

    zombies[0]->leave_registry();
    run(1.0);
    EXPECT_EQ(s.spawned(), 3) << "a death makes room";
    EXPECT_EQ(s.alive(), 2);
    // Index 0 is now another zombie, since the first has left the list.
    zombies[0]->leave_registry();
    run(3.0);
    EXPECT_EQ(s.spawned(), 3) << "and three in all is its total";
}

} // namespace

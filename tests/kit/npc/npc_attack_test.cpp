// Ranged NPC attacks: a shot along a ray from the eyes, with a muzzle flash, that a pane it
// sees through still stops.
#include "npc_scene.hpp"

#include "engine/particle_system.hpp"

namespace {

using engine::Vec3;

class RangedAttack : public test::NPCScene {};

TEST_F(RangedAttack, ShootsAlongARayWithAMuzzleFlashAndAWallStopsTheShot) {
    const struct {
        const char* label;
        bool wall_between;
        bool hurt;
    } cases[] = {{"in the open", false, true}, {"behind a pane of glass", true, false}};
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        x += 200;
        constexpr int glass_layer = 5;
        engine::Object* cover = nullptr;
        if (c.wall_between) {
            cover = &app.world().create("glass");
            cover->set_layer(glass_layer);
            cover->transform().set_position({x, 1.5f, 8});
            cover->add<engine::BoxCollider>().size = {4, 3, 0.1f};
        }
        engine::Object& p = player({x, 1, 10});
        kit::AI& brain = npc("gunner", {x, 0, 0}, {0, 0, 1}, kit::faction_zombies, false, true);
        brain.obstructionMask = ~engine::LayerMask::layer(glass_layer);
        auto& gun = *brain.attack_component();
        gun.ranged = true;
        gun.attackRange = 20;
        gun.damage = 12;
        engine::Object& flash = app.world().create("flash", &brain.object());
        flash.add<engine::ParticleSystem>();
        flash.set_active(false);
        gun.muzzleFlash = flash;

        ASSERT_LT(run_until([&] { return flash.active_self(); }, 2.0), 2.0) << "it never fired";
        EXPECT_TRUE(flash.get<engine::ParticleSystem>()->is_playing());
        const auto& hits = p.get<test::HitTaker>()->hits;
        ASSERT_EQ(hits.size(), c.hurt ? 1u : 0u);
        if (c.hurt) {
            EXPECT_EQ(hits[0].damage, 12);
            EXPECT_FALSE(hits[0].is_player);
            EXPECT_NEAR(hits[0].attacker_position.y, 1.6f, 1e-4f) << "from its eyes";
        }
        run(0.1);
        EXPECT_FALSE(flash.active_self()) << "the flash is hidden after its moment";

        app.world().destroy(p);
        app.world().destroy(brain.object());
        if (cover) app.world().destroy(*cover);
        run(0.05);
    }
}

} // namespace

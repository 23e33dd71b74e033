// Reading scenes into draw lists: the real mission scene, and small scenes made by hand.
#include "game/mission_fixture.hpp"

#include "engine/mesh_renderer.hpp"
#include "engine/particle_system.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/canvas.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_attack.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/player/player_command.hpp"
#include "kit/player/screen_fade.hpp"
#include "window/render/scene_collector.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;
using window::MeshId;

// The first three columns of a model matrix are where the mesh's unit axes end up, so their
// lengths are the stretch along x, y and z. Rotation does not change them, and the translation in
// column 3 is left out.
Vec3 column_lengths(const engine::Mat4& m) { return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))}; }

// Matches by the address of the object an instance was made from and gives the first match, or
// null when the object is not drawn. The result points into the list, so the list has to outlive
// it. Where several instances share a key, as the parts of a standing figure do, count them in a
// loop instead.
const window::MeshInstance* instance_of(const window::DrawList& list, const engine::Object& object) {
    for (const auto& instance : list.world)
        if (instance.key == &object) return &instance;
    return nullptr;
}

class MissionDrawList : public test::MissionTest {
protected:
    // Brings the mission to the point where the player is in play: the level is started, run until
    // its ok button can be pressed, and then given half a second. A failed ASSERT leaves just this
    // helper, not the test that called it.
    void play_level_one() {
        start(1, 1);
        run_until_ok();
        ASSERT_TRUE(press("ok_btn"));
        run(0.5);
    }
    // Kept for the whole test, because some results depend on an earlier collect, such as the
    // single warning for an unknown mesh.
    window::SceneCollector collector;
};

TEST_F(MissionDrawList, StretchesLevelGeometryOverItsCollidersAndScale) {
    play_level_one();
    const window::DrawList list = collector.collect(app);
    const auto* wall = instance_of(list, named("Levels/mode1/m1_level_1/map/wall_west"));
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->mesh, MeshId::wall);
    // The mesh is stretched to the collider's size times the object's scale, so the column lengths
    // come out as the wall's size in the world: 1 thick, 4 high and 62 long.
    const Vec3 wall_size = column_lengths(wall->model);
    EXPECT_NEAR(wall_size.x, 1, 1e-4);
    EXPECT_NEAR(wall_size.y, 4, 1e-4);
    EXPECT_NEAR(wall_size.z, 62, 1e-4);
    // The level root stands at (-40, -1, -40) and the crate's box rises from its feet.
    const auto* crate = instance_of(list, named("Levels/mode1/m1_level_1/map/crate_1"));
    ASSERT_NE(crate, nullptr);
    // Column 3 is the centre of the drawn box in the world. Its y is the root's -1 plus 0.6, half
    // the height of a box 1.2 tall that stands on its feet; drawn around the feet instead, it
    // would come out at -1.
    EXPECT_NEAR(crate->model[3].x, -45.5f, 1e-4);
    EXPECT_NEAR(crate->model[3].y, -1 + 0.6f, 1e-4);
    EXPECT_NEAR(crate->model[3].z, -32, 1e-4);
    const auto* ground = instance_of(list, named("Maps/city_map/ground"));
    ASSERT_NE(ground, nullptr);
    // The tolerance is wider here because neighbouring floats near 400 are already about 3e-5
    // apart.
    EXPECT_NEAR(column_lengths(ground->model).x, 400, 1e-3);
    ASSERT_TRUE(list.sky.has_value());
}

TEST_F(MissionDrawList, LooksThroughThePlayersCameraWithTheGunInHand) {
    play_level_one();
    const window::DrawList list = collector.collect(app);
    ASSERT_TRUE(list.camera.has_value());
    const engine::Object& camera = kit::FPSPlayer::find(app)->camera();
    EXPECT_NEAR(glm::length(list.camera->position - camera.transform().position()), 0, 1e-5);
    // Has to be an ASSERT, since the lines below index the first entry.
    ASSERT_EQ(list.first_person.size(), 1u) << "only the weapon in hand shows";
    EXPECT_EQ(list.first_person[0].mesh, MeshId::rifle);
    // Held where the player template puts it: right of, below and in front of the eye.
    EXPECT_NEAR(list.first_person[0].model[3].x, 0.3f, 1e-4);
    // These are small offsets from the eye although the player stands somewhere in the level, so
    // first-person models are given in the camera's space: x to the right, y up, z forward.
    EXPECT_NEAR(list.first_person[0].model[3].y, -0.25f, 1e-4);
    EXPECT_NEAR(list.first_person[0].model[3].z, 0.5f, 1e-4);
    for (const auto& instance : list.world)
        EXPECT_NE(instance.mesh, MeshId::rifle) << "the held gun is not drawn again in the world";
}

TEST_F(MissionDrawList, BuildsZombiesFromTheirBodyParts) {
    play_level_one();
    const window::DrawList list = collector.collect(app);
    const engine::Object& ragdoll = named("Levels/mode1/m1_level_1/zombies/zombie_1");
    const auto* head = instance_of(list, ragdoll.transform().find("model/Head")->object());
    ASSERT_NE(head, nullptr);
    // It stands far down the street from the player: its coarser make.
    EXPECT_EQ(head->mesh, MeshId::zombie_head_far);
    EXPECT_NEAR(column_lengths(head->model).x, 0.26f, 1e-4);
    // A zombie without ragdoll parts of its own gets the standing figure on its skin: seven parts,
    // far down the street one coarse solid each.
    const engine::Object& plain = named("Levels/mode1/m1_level_1/zombies/zombie_3/model/skin");
    int parts = 0;
    for (const auto& instance : list.world)
        parts += instance.key == &plain ? 1 : 0;
    EXPECT_EQ(parts, 7);
}

TEST_F(MissionDrawList, ShotsIntoTheStreetLeaveHolesThatOutlastTheirSparks) {
    play_level_one();
    kit::FPSPlayer& player = *kit::FPSPlayer::find(app);
    const Vec3 eye = player.camera().transform().position();
    // The street's paving three metres ahead: the city's ground is a box whose top is at y = -1.
    const Vec3 aim{eye.x, -1, eye.z + 3};
    for (int frame = 0; frame < 60; ++frame) {
        kit::PlayerCommand command;
        command.look_at = aim;
        command.fire = frame >= 10;
        player.drive(command);
        app.frame(1.0 / 60.0);
        collector.collect(app);
    }
    run(2);
    const window::DrawList list = collector.collect(app);
    EXPECT_TRUE(list.emitters.empty()) << "the sparks are over";
    int holes = 0;
    for (const auto& decal : list.decals) {
        if (decal.kind != window::DecalKind::bullet_hole) continue;
        ++holes;
        EXPECT_LT(glm::length(decal.center - aim), 0.6f) << "where the gun was aimed";
        EXPECT_LT(glm::length(decal.normal - Vec3(0, 1, 0)), 1e-4f) << "facing up out of the paving";
    }
    EXPECT_GE(holes, 3);
}

TEST_F(MissionDrawList, TakesTheLightFromTheMissionsLightObjectsAndFadesInAtTheStart) {
    start(1, 1);
    // Collected straight after the start, before any time has run, while the screen is still more
    // than half black. Two seconds later the fade has to be exactly 0, not just small.
    const window::DrawList opening = collector.collect(app);
    EXPECT_GT(opening.fade, 0.5f) << "the player fades in from black";
    run(2);
    const window::DrawList later = collector.collect(app);
    EXPECT_EQ(later.fade, 0);
    // The expected direction comes from the light object's rotation through the same conversion,
    // so this checks that the right light was picked. The sign of y below checks the conversion
    // itself: a flipped axis would pass the first comparison and fail the second.
    const Vec3 sun = window::light_direction(named("Lights/dir_light_1").transform().rotation());
    EXPECT_NEAR(glm::length(later.lighting.sun.direction - sun), 0, 1e-5);
    EXPECT_LT(later.lighting.sun.direction.y, 0) << "the sun shines down";
}

class HandMadeScene : public ::testing::Test {
protected:
    HandMadeScene() { register_all_components(); }

    // Without a parent the object is a root, so its local position is also its world position. The
    // colour parts are powers of two, which floats hold exactly; that lets a test compare the
    // drawn colour with plain equality.
    engine::Object& box(const std::string& name, const std::string& mesh, Vec3 position, Vec3 scale, engine::Object* parent = nullptr) {
        engine::Object& o = app.world().create(name, parent);
        o.transform().set_local_position(position);
        o.transform().set_local_scale(scale);
        auto& renderer = o.add<engine::MeshRenderer>();
        renderer.mesh = mesh;
        renderer.color = {0.5f, 0.25f, 0.125f, 1};
        return o;
    }

    // Built before the constructor's body runs, so the application already exists when the
    // components are registered.
    engine::Application app{test::test_config()};
    window::SceneCollector collector;
};

TEST_F(HandMadeScene, AModelWithoutAColliderIsDrawnAtItsScaleInItsColour) {
    engine::Object& drum = box("drum", "drum", {1, 2, 3}, {2, 2, 2});
    const auto list = collector.collect(app);
    const auto* found = instance_of(list, drum);
    ASSERT_NE(found, nullptr);
    // With no collider to stretch over, the scale of 2 alone gives the drawn size.
    EXPECT_NEAR(column_lengths(found->model).y, 2, 1e-5);
    EXPECT_EQ(found->color, engine::Vec4(0.5f, 0.25f, 0.125f, 1));
    EXPECT_FALSE(list.camera.has_value()) << "no player, no 3D view";
}

TEST_F(HandMadeScene, AnUnknownMeshIsDrawnAsABoxAndNamedOnceInTheLog) {
    engine::Object& odd = box("odd", "teapot", {0, 0, 0}, {1, 1, 1});
    // The first result is dropped on purpose: the mesh has to be met twice to show that the second
    // collect adds no further warning.
    collector.collect(app);
    const auto list = collector.collect(app);
    ASSERT_NE(instance_of(list, odd), nullptr);
    EXPECT_EQ(instance_of(list, odd)->mesh, MeshId::body_box);
    int warnings = 0;
    for (const auto& [type, line] : app.log().recent())
        warnings += line.find("\"teapot\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

TEST_F(HandMadeScene, SkipsWhatIsSwitchedOffAndWhatIsUi) {
    // Three separate reasons to leave a crate out: its object is inactive, it has a canvas above
    // it, or its renderer is switched off. The mesh name is the same in all three, so the mesh
    // cannot be the cause.
    engine::Object& off = box("off", "crate", {0, 0, 0}, {1, 1, 1});
    off.set_active(false);
    engine::Object& canvas = app.world().create("canvas");
    canvas.add<engine::Canvas>();
    engine::Object& in_ui = box("in_ui", "crate", {0, 0, 0}, {1, 1, 1}, &canvas);
    engine::Object& hidden_renderer = box("hidden_renderer", "crate", {0, 0, 0}, {1, 1, 1});
    hidden_renderer.get<engine::MeshRenderer>()->set_enabled(false);
    const auto list = collector.collect(app);
    EXPECT_EQ(instance_of(list, off), nullptr);
    EXPECT_EQ(instance_of(list, in_ui), nullptr);
    EXPECT_EQ(instance_of(list, hidden_renderer), nullptr);
}

TEST_F(HandMadeScene, AWalkingRagdollSwingsItsLegsAndAFallenOneLiesAsPhysicsLeftIt) {
    engine::Object& zombie = app.world().create("zombie");
    engine::Object& model = app.world().create("model", &zombie);
    box("skin", "zombie", {0, 0, 0}, {1, 1, 1}, &model);
    engine::Object& leg = app.world().create("LeftLeg", &model);
    leg.transform().set_local_position({-0.12f, 0.45f, 0});
    leg.add<engine::Rigidbody>().is_kinematic = true;
    leg.add<engine::BoxCollider>().size = {0.15f, 0.85f, 0.15f};
    // Takes the middle of the bottom face of the unit box, (0, -0.5, 0), through the part's matrix
    // and subtracts the zombie's own z. The leg hangs at local z 0, so an unswung leg gives 0
    // however far the zombie has walked. EXPECT is used because a fatal ASSERT cannot return from
    // a lambda that gives back a value.
    auto foot_z = [&](const window::DrawList& list) {
        const auto* part = instance_of(list, leg);
        EXPECT_NE(part, nullptr);
        return part ? (part->model * engine::Vec4(0, -0.5f, 0, 1)).z - zombie.transform().position().z : 0.0f;
    };
    // Shows the collector the zombie at its starting place. The loop then moves it 12 x 0.025 =
    // 0.3 units in 0.2 seconds, a pace of 1.5 units a second, before the next collect.
    collector.collect(app);
    for (int i = 0; i < 12; ++i) {
        zombie.transform().translate({0, 0, 0.025f});
        app.frame(1.0 / 60.0);
    }
    const auto walking = collector.collect(app);
    EXPECT_GT(std::abs(foot_z(walking)), 0.05f) << "a walking zombie's foot leaves the line under its hip";
    // A part that is no longer kinematic counts as fallen. No frame runs before the next collect,
    // so the leg has not moved and the swing alone can make the difference.
    leg.get<engine::Rigidbody>()->is_kinematic = false;
    const auto fallen = collector.collect(app);
    EXPECT_NEAR(foot_z(fallen), 0, 1e-4) << "physics drives the part; no walk is laid over it";
    int drawn_skins = 0;
    for (const auto& instance : fallen.world)
        drawn_skins += instance.key == &zombie.transform().find("model/skin")->object() ? 1 : 0;
    EXPECT_EQ(drawn_skins, 0) << "a ragdoll is drawn from its parts, not the skin";
}

TEST_F(HandMadeScene, AZombieWindingUpABlowIsDrawnWithItsArmsRaisedAndAFlinchingOneLeaningBack) {
    engine::Object& target = app.world().create("target");
    engine::Object& idle = app.scenes().instantiate("zombie_ragdoll", {0, 0, 0}, engine::Quat(1, 0, 0, 0));
    engine::Object& striking = app.scenes().instantiate("zombie_ragdoll", {5, 0, 0}, engine::Quat(1, 0, 0, 0));
    engine::Object& hurt = app.scenes().instantiate("zombie_ragdoll", {10, 0, 0}, engine::Quat(1, 0, 0, 0));
    app.frame(0.05);
    ASSERT_TRUE(striking.get<kit::NPCAttack>()->attack(target, 0));
    hurt.get<kit::AI>()->attackedTime = app.time().time();
    for (int i = 0; i < 6; ++i)
        app.frame(0.05);
    const auto list = collector.collect(app);
    auto point_of = [&](engine::Object& zombie, const char* part, engine::Vec4 at) {
        const auto* drawn = instance_of(list, zombie.transform().find(std::string("model/") + part)->object());
        EXPECT_NE(drawn, nullptr) << part;
        return drawn ? engine::Vec3(drawn->model * at) - zombie.transform().position() : Vec3(0);
    };
    const engine::Vec4 hand{0, -0.5f, 0, 1};
    EXPECT_EQ(instance_of(list, idle.transform().find("model/Head")->object())->mesh, MeshId::zombie_head) << "no player far off: in full";
    EXPECT_LT(point_of(idle, "RightArm", hand).y, 1.4f) << "arms held out in front";
    EXPECT_GT(point_of(striking, "RightArm", hand).y, 1.8f) << "over the head";
    EXPECT_GT(point_of(striking, "LeftArm", hand).y, 1.8f);
    EXPECT_GT(point_of(striking, "RightArm", hand).x - point_of(striking, "LeftArm", hand).x, 0.9f) << "and wide, as its outline shows";
    EXPECT_LT(point_of(idle, "RightArm", hand).x - point_of(idle, "LeftArm", hand).x, 0.8f);
    EXPECT_NEAR(point_of(hurt, "Head", {0, 0, 0, 1}).z, 0, 1e-4) << "its flinch is over by now";
    hurt.get<kit::AI>()->attackedTime = app.time().time();
    app.frame(0.05);
    const auto flinching = collector.collect(app);
    const auto* head = instance_of(flinching, hurt.transform().find("model/Head")->object());
    ASSERT_NE(head, nullptr);
    EXPECT_LT((head->model * engine::Vec4(0, 0, 0, 1)).z, -0.05f) << "the head thrown back";
}

TEST_F(HandMadeScene, AHiddenSkinHidesAZombieUntilItsRagdollFalls) {
    engine::Object& zombie = app.world().create("zombie");
    engine::Object& model = app.world().create("model", &zombie);
    engine::Object& skin = box("skin", "zombie", {0, 0, 0}, {1, 1, 1}, &model);
    engine::Object& chest = app.world().create("Chest", &model);
    chest.add<engine::Rigidbody>().is_kinematic = true;
    chest.add<engine::BoxCollider>().size = {0.42f, 0.45f, 0.25f};
    // A riser waits with its skin off; a zombie's death switches the skin off before it falls.
    skin.get<engine::MeshRenderer>()->set_enabled(false);
    // The draw list is a temporary that is gone after this statement, so the pointer is compared
    // with null and not followed.
    EXPECT_EQ(instance_of(collector.collect(app), chest), nullptr);
    // The skin stays off here. Falling alone is enough to bring the parts back, otherwise a dying
    // zombie would vanish.
    chest.get<engine::Rigidbody>()->is_kinematic = false;
    EXPECT_NE(instance_of(collector.collect(app), chest), nullptr);
}

TEST_F(HandMadeScene, AParticleSystemPlayingIsAnEmitterOfItsEffectAndAStoppedOneIsNot) {
    engine::Object& blood = app.world().create("blood");
    blood.transform().set_position({4, 1, 2});
    auto& system = blood.add<engine::ParticleSystem>();
    system.effect = "blood";
    app.frame(0.1);
    // A system that has an effect but was not started gives no emitter, even after a frame has
    // passed.
    EXPECT_TRUE(collector.collect(app).emitters.empty()) << "never played";
    system.play();
    app.frame(0.1);
    const auto list = collector.collect(app);
    ASSERT_EQ(list.emitters.size(), 1u);
    EXPECT_EQ(list.emitters[0].effect, "blood");
    // The age counts from play(), not from the creation of the object: two frames have run by now,
    // but just the second one counts.
    EXPECT_NEAR(list.emitters[0].age, 0.1f, 1e-4);
    EXPECT_EQ(list.emitters[0].position, Vec3(4, 1, 2));
    // Twenty more frames of 0.1 bring the age to about 2.1 seconds, past the end of the effect.
    for (int i = 0; i < 20; ++i)
        app.frame(0.1);
    EXPECT_TRUE(collector.collect(app).emitters.empty()) << "the spray is over";
}

TEST_F(HandMadeScene, AShotIntoAWallLeavesAHoleThatStaysAfterItsSparksAreGone) {
    engine::Object& wall = box("wall", "wall", {5, 2, 0}, {1, 1, 1});
    wall.add<engine::BoxCollider>().size = {1, 4, 10};
    // Where the weapon effects put a shot's sparks: on the struck face, facing out of it.
    engine::Object& sparks = app.world().create("sparks");
    sparks.transform().set_position({4.5f, 1.5f, 2});
    sparks.transform().set_rotation(engine::look_rotation({-1, 0, 0}));
    auto& system = sparks.add<engine::ParticleSystem>();
    system.effect = "sparks";
    app.frame(0.1);
    EXPECT_TRUE(collector.collect(app).decals.empty());
    system.play();
    app.frame(0.05);
    collector.collect(app);
    for (int i = 0; i < 30; ++i)
        app.frame(0.1);
    const auto list = collector.collect(app);
    EXPECT_TRUE(list.emitters.empty()) << "the sparks are over";
    ASSERT_EQ(list.decals.size(), 1u);
    EXPECT_EQ(list.decals[0].kind, window::DecalKind::bullet_hole);
    EXPECT_LT(glm::length(list.decals[0].center - Vec3(4.5f, 1.5f, 2)), 1e-3f);
    EXPECT_LT(glm::length(list.decals[0].normal - Vec3(-1, 0, 0)), 1e-4f);
}

} // namespace

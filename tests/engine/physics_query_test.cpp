// Physics queries: layer masks, rays, sphere casts, overlaps, and the static geometry that
// navigation reads.
#include "physics_scene.hpp"

#include "engine/field_codec.hpp"
#include "engine/physics/mesh_collider.hpp"

using engine::LayerMask;
using engine::Vec3;

namespace {

// Layer n is bit n: layer 13 is 2^13 = 8192, and adding layer 0 makes 8193. Numbers outside 0 to
// 31 name no layer, so they give an empty mask or false; shifting a 32-bit value that far would be
// undefined in C++.
TEST(LayerMaskTest, OneBitPerLayer) {
    EXPECT_EQ(LayerMask::layer(13).value(), 8192u);
    EXPECT_EQ(LayerMask::layers({0, 13}).value(), 8193u);
    EXPECT_TRUE(LayerMask::layer(13).contains(13));
    EXPECT_FALSE(LayerMask::layer(13).contains(12));
    EXPECT_TRUE(LayerMask::everything().contains(31));
    EXPECT_FALSE((~LayerMask::layer(13)).contains(13));
    EXPECT_EQ(LayerMask::layer(32), LayerMask::nothing()) << "there is no layer 32";
    EXPECT_FALSE(LayerMask::everything().contains(-1));
}

TEST(LayerMaskTest, SceneValuesAreANumberOrAListOfLayersByNameOrNumber) {
    struct Case {
        const char* json;
        std::uint32_t bits;
    };
    for (const Case& c :
         {Case{"8192", 8192u}, Case{"[13]", 8192u}, Case{"[0, 13]", 8193u}, Case{"-1", 0xFFFFFFFFu}, Case{"0", 0u},
          Case{"[\"Zombie\"]", 8192u}, Case{"[\"Default\", \"Zombie\"]", 8193u}, Case{"[\"Player\", 13]", 8448u}, Case{"[]", 0u}}) {
        engine::DecodeContext ctx;
        LayerMask mask;
        engine::Codec<LayerMask>::decode(engine::Json::parse(c.json), mask, ctx);
        EXPECT_EQ(mask.value(), c.bits) << c.json;
    }
    for (const char* bad : {"\"13\"", "\"Zombie\"", "[32]", "4294967296", "[-1]", "[\"zombie\"]", "[\"Zombie\", \"Ghost\"]", "[1.5]"}) {
        engine::DecodeContext ctx;
        LayerMask mask;
        EXPECT_ANY_THROW(engine::Codec<LayerMask>::decode(engine::Json::parse(bad), mask, ctx)) << bad;
    }
}

// Three boxes in a row that differ in trigger flag, layer and distance, so each query can be told
// apart by the name it hits. The tests built on this run no frames: objects have to be found as
// soon as they are attached, and changes to them have to show at once.
class Queries : public test::PhysicsScene {
protected:
    // Along +z from the origin: a trigger at z 2, a layer-13 crate at z 3, a wall at z 5.
    engine::Object& sensor = box("sensor", {0, 0, 2}, {1, 1, 0.5f}, true);
    // A ray from the origin meets a box at its centre less half its depth: the sensor at 2 - 0.25
    // = 1.75, this crate at 3 - 0.5 = 2.5 and the wall at 5 - 0.5 = 4.5.
    engine::Object& crate = box("crate", {0, 0, 3}, {1, 1, 1}, false, 13);
    engine::Object& wall = box("wall", {0, 0, 5}, {10, 10, 1});
};

TEST_F(Queries, RayHitsTheNearestColliderOnItsMask) {
    struct Case {
        LayerMask mask;
        bool triggers;
        const char* hit;
        float distance;
    };
    // Masking out layer 13 lets the ray through the crate to the wall, and asking for triggers
    // brings the sensor in front. With layer 13 alone the sensor is passed over although triggers
    // are wanted, since it is on layer 0.
    const Case cases[] = {
        {LayerMask::everything(), false, "crate", 2.5f}, {LayerMask::everything(), true, "sensor", 1.75f},
        {~LayerMask::layer(13), false, "wall", 4.5f},    {LayerMask::layer(13), true, "crate", 2.5f},
        {LayerMask::layer(5), true, nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 100, c.mask, c.triggers);
        // A null name marks a case in which nothing may be hit.
        if (!c.hit) {
            EXPECT_FALSE(hit) << "mask " << c.mask.value();
            continue;
        }
        ASSERT_TRUE(hit) << c.hit;
        EXPECT_EQ(hit->collider->object().name(), c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.hit;
        // The ray starts at the origin and runs along +z, so the hit point's z is the distance
        // itself.
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f) << c.hit;
        // The normal points back towards the ray's start, out of the face that was hit.
        EXPECT_NEAR(hit->normal.z, -1, 1e-3f) << c.hit;
    }
}

TEST_F(Queries, RayStopsAtItsLengthAndNeedsADirection) {
    // The crate begins at 2.5, beyond the ray's 2 m. Triggers are left out because the sensor at
    // 1.75 would be within reach.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 2.0f, LayerMask::everything(), false));
    // A zero direction cannot be normalised, so it has to count as no hit.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, -1}));
}

// Called with its defaults, raycast_all covers all three boxes, the trigger and the layer-13 crate
// included.
TEST_F(Queries, RayAllListsEveryHitNearestFirst) {
    std::vector<std::string> names;
    for (const auto& hit : physics.raycast_all({0, 0, 0}, {0, 0, 1}))
        names.push_back(hit.collider->object().name());
    EXPECT_EQ(names, (std::vector<std::string>{"sensor", "crate", "wall"}));
}

TEST_F(Queries, SphereCastStopsWhereTheSphereTouches) {
    const auto hit = physics.sphere_cast({0, 0, 0}, 0.5f, {0, 0, 1}, 100, LayerMask::everything(), false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name(), "crate");
    // The distance is how far the sphere's centre travels: the crate's face at 2.5 less the radius
    // of 0.5.
    EXPECT_NEAR(hit->distance, 2.0f, 1e-2f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-2f);

    // Passing beside the crate, a thin ray misses it where a wide sphere does not.
    EXPECT_EQ(physics.raycast({0.8f, 0, 0}, {0, 0, 1}, 100, LayerMask::everything(), false)->collider->object().name(), "wall");
    // The crate ends at x = 0.5. A ray at x = 0.8 passes 0.3 m beside it, but a sphere of radius
    // 0.5 there reaches in to x = 0.3.
    EXPECT_EQ(physics.sphere_cast({0.8f, 0, 0}, 0.5f, {0, 0, 1}, 100, LayerMask::everything(), false)->collider->object().name(), "crate");
    EXPECT_EQ(physics.sphere_cast({0, 0, 0}, 0.5f, {0, 0, 1}, 100, LayerMask::layer(0), false)->collider->object().name(), "wall");
}

// Placed at x = 20, away from the fixture's boxes, which reach no further than x = 5. Touching is
// enough: "edge" has its centre exactly 2 m away, but its surface begins at 1.75. "far" begins at
// 3.75 and is out of reach.
TEST_F(Queries, OverlapSphereFindsCollidersOnItsMaskInJoinOrder) {
    ball("near", {20, 0, 1}, 0.25f);
    ball("edge", {20, 0, -2}, 0.25f, 13);
    ball("far", {20, 0, 4}, 0.25f);
    engine::Object& inside = box("inside", {20, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    auto names = [](const std::vector<engine::Collider*>& colliders) {
        std::vector<std::string> out;
        for (const auto* c : colliders)
            out.push_back(c->object().name());
        return out;
    };
    // The result follows the order in which the colliders joined, not their distance: "inside"
    // surrounds the query's centre and still comes last.
    EXPECT_EQ(names(physics.overlap_sphere({20, 0, 0}, 2.0f)), (std::vector<std::string>{"near", "edge", "inside"}));
    EXPECT_EQ(names(physics.overlap_sphere({20, 0, 0}, 2.0f, LayerMask::layer(13))), (std::vector<std::string>{"edge"}));
    EXPECT_EQ(names(physics.overlap_sphere({20, 0, 0}, 2.0f, LayerMask::everything(), false)), (std::vector<std::string>{"near", "edge"}));
    (void)inside;
}

TEST_F(Queries, SwitchedOffCollidersAreNotFound) {
    // No step runs before the next ray, so switching an object off or on has to reach the queries
    // immediately.
    crate.set_active(false);
    EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::everything(), false)->collider->object().name(), "wall");
    crate.set_active(true);
    EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::everything(), false)->collider->object().name(), "crate");
}

TEST_F(Queries, RayNamesTheChildColliderOfACompoundBody) {
    auto root = world.make_detached("zombie");
    root->transform().set_position({0, 0, -10});
    // The body sits on the root, which has no collider of its own; the two shapes are on its
    // children. A hit names the child as its collider and the root through rigidbody().
    root->add<engine::Rigidbody>().is_kinematic = true;
    auto torso = world.make_detached("torso", root.get());
    torso->add<engine::BoxCollider>();
    auto head = world.make_detached("head", root.get());
    head->transform().set_local_position({0, 2, 0});
    head->add<engine::SphereCollider>().radius = 0.3f;
    // The tree is completed while detached and attached as a whole, so the body and both child
    // colliders join together.
    world.attach(std::move(root));
    const auto head_hit = physics.raycast({0, 2, -20}, {0, 0, 1});
    ASSERT_TRUE(head_hit);
    EXPECT_EQ(head_hit->collider->object().name(), "head");
    EXPECT_EQ(head_hit->rigidbody()->object().name(), "zombie");
    // The ray starts at z = -20 and the head's centre is at z = -10 with a radius of 0.3, so the
    // distance is 10 - 0.3 = 9.7.
    EXPECT_NEAR(head_hit->distance, 9.7f, 1e-3f);
    EXPECT_EQ(physics.raycast({0, 0, -20}, {0, 0, 1})->collider->object().name(), "torso");
}

TEST_F(Queries, MeshColliderFromANamedMeshOrInlineTriangles) {
    auto floor = world.make_detached("floor");
    floor->transform().set_position({50, 0, 0});
    floor->add<engine::MeshCollider>().mesh = "plane";
    world.attach(std::move(floor));
    auto ramp = world.make_detached("ramp");
    // The triangle is filled in while the object is still detached, since a collider's data is
    // checked when it is attached.
    auto& mesh = ramp->add<engine::MeshCollider>();
    mesh.vertices = {{60, 0, 0}, {62, 2, 0}, {62, 2, 2}};
    mesh.indices = {0, 1, 2};
    world.attach(std::move(ramp));

    const auto on_floor = physics.raycast({53, 5, 3}, {0, -1, 0});
    ASSERT_TRUE(on_floor);
    EXPECT_EQ(on_floor->collider->object().name(), "floor");
    EXPECT_NEAR(on_floor->distance, 5, 1e-3f);
    // The absolute value accepts a normal to either side of the plane.
    EXPECT_NEAR(std::abs(on_floor->normal.y), 1, 1e-3f);
    const auto on_ramp = physics.raycast({61.5f, 5, 0.5f}, {0, -1, 0});
    ASSERT_TRUE(on_ramp);
    EXPECT_EQ(on_ramp->collider->object().name(), "ramp");
    // The ramp rises 1 m for each metre in x from x = 60, so at x = 61.5 it is 1.5 high, and a ray
    // from 5 travels 3.5.
    EXPECT_NEAR(on_ramp->distance, 3.5f, 1e-3f);
}

TEST(ColliderChecks, UnusableCollidersAreRefusedWithTheirProblemNamed) {
    // Declared before the application, whose log sink writes into it, so that it is destroyed
    // after the application.
    std::vector<std::string> errors;
    engine::ApplicationConfig config = test::test_config();
    config.log_sink = [&](engine::LogType, const std::string& line) { errors.push_back(line); };
    engine::Application app(config);
    auto teapot = app.world().make_detached("teapot_floor");
    teapot->add<engine::MeshCollider>().mesh = "teapot";
    app.world().attach(std::move(teapot));
    auto flat = app.world().make_detached("flat_box");
    flat->add<engine::BoxCollider>().size = {1, 0, 1};
    app.world().attach(std::move(flat));
    auto broken = app.world().make_detached("broken_mesh");
    auto& mesh = broken->add<engine::MeshCollider>();
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
    mesh.indices = {0, 1, 3};
    app.world().attach(std::move(broken));

    // Both texts must be in the same line, which ties each problem to the object that has it.
    const auto logged = [&](std::string_view a, std::string_view b) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(a) != e.npos && e.find(b) != e.npos; });
    };
    EXPECT_TRUE(logged("teapot_floor", "unknown mesh \"teapot\"; the known meshes are cube, plane, quad"));
    EXPECT_TRUE(logged("flat_box", "size must be above 0"));
    EXPECT_TRUE(logged("broken_mesh", "index 3 names no vertex"));
    // This ray would pass through both the flat box and the triangle, so missing everything shows
    // that the refused colliders were not added.
    EXPECT_FALSE(app.physics_world().raycast({0.2f, 5, 0.2f}, {0, -1, 0}));
}

TEST_F(Queries, StaticGeometryGivesWorldTrianglesOfStaticSolidsOnly) {
    engine::Object& floor = box("floor", {100, -0.5f, 0}, {20, 1, 10});
    // Turned after it was attached and with no step before the query, so the triangles have to be
    // made from the transform as it is now.
    floor.transform().set_euler_angles({0, 90, 0});
    engine::Object& mover = box("mover", {100, 3, 0}, {1, 1, 1});
    add_body(mover);
    std::vector<engine::StaticGeometry> shapes = physics.static_geometry(LayerMask::layer(0));
    std::vector<std::string> names;
    for (const auto& s : shapes)
        names.push_back(s.collider->object().name());
    EXPECT_EQ(names, (std::vector<std::string>{"wall", "floor"})) << "triggers, layer 13 and bodies are left out";

    const engine::StaticGeometry& slab = shapes[1];
    // The box comes as 8 shared corners and 12 triangles of 3 indices each, 36 in all.
    ASSERT_EQ(slab.vertices.size(), 8u);
    ASSERT_EQ(slab.indices.size(), 36u);
    // The bounds start reversed, so the first vertex replaces both of them.
    Vec3 low(1e9f), high(-1e9f);
    for (const Vec3& v : slab.vertices) {
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    // Turned a quarter round y, the 20 x 10 slab spans 10 in x and 20 in z.
    EXPECT_NEAR(low.x, 95, 1e-3f);
    EXPECT_NEAR(high.x, 105, 1e-3f);
    EXPECT_NEAR(low.z, -10, 1e-3f);
    EXPECT_NEAR(high.z, 10, 1e-3f);
    EXPECT_NEAR(low.y, -1, 1e-3f);
    EXPECT_NEAR(high.y, 0, 1e-3f);
    int facing_up = 0;
    for (std::size_t i = 0; i < slab.indices.size(); i += 3) {
        const Vec3 a = slab.vertices[slab.indices[i]], b = slab.vertices[slab.indices[i + 1]], c = slab.vertices[slab.indices[i + 2]];
        const Vec3 normal = glm::cross(b - a, c - a);
        // From the box's centre to the middle of the triangle. In a convex box this points
        // outwards on each face, so a positive dot product with the normal proves the winding.
        const Vec3 outward = (a + b + c) / 3.0f - Vec3(100, -0.5f, 0);
        EXPECT_GT(glm::dot(normal, outward), 0) << "triangle " << i / 3 << " faces inwards";
        facing_up += normal.y > 0.5f;
    }
    // Exactly the two triangles of the top face up; the sides have a normal with no height and the
    // bottom faces down.
    EXPECT_EQ(facing_up, 2);
}

} // namespace

// The procedural models: every mesh a scene names exists, and every model is closed the right way round.
#include "window/render/mesh_catalog.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

namespace {

using window::MeshId;

TEST(MeshCatalog, FindsEveryMeshTheScenesName) {
    for (const char* name : {"ground", "sky", "wall", "building", "crate", "barrel", "drum", "bomb", "exit_marker", "hostage", "pistol",
                             "rifle", "smg", "shotgun", "sniper", "crossbow", "machete", "bolt"})
        EXPECT_TRUE(window::find_mesh(name).has_value()) << name;
    // Lookup is by exact case, and neither a miss nor an empty name falls back to a default mesh.
    EXPECT_FALSE(window::find_mesh("Rifle").has_value());
    EXPECT_FALSE(window::find_mesh("").has_value());
}

class EveryMesh : public ::testing::TestWithParam<std::size_t> {};

TEST_P(EveryMesh, IsMadeOfWholeTrianglesFacingTheirNormals) {
    const auto id = static_cast<MeshId>(GetParam());
    const window::MeshData mesh = window::build_mesh(id);
    ASSERT_GT(mesh.triangle_count(), 0u);
    // Vertices are a plain list with three per triangle, so a whole multiple of three also keeps i
    // + 1 and i + 2 inside the list below.
    ASSERT_EQ(mesh.vertices.size() % 3, 0u);
    for (std::size_t i = 0; i < mesh.vertices.size(); i += 3) {
        const auto& a = mesh.vertices[i];
        const auto& b = mesh.vertices[i + 1];
        const auto& c = mesh.vertices[i + 2];
        // The cross product points to the side from which the corners run counter-clockwise, and
        // its length is twice the triangle's area.
        const engine::Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // A triangle squeezed to a line or a point has no facing, and its zero product would fail
        // the check although nothing of it is drawn.
        if (glm::length(face) < 1e-9f) continue;
        // The renderer culls by winding, so a triangle wound against its normal would vanish.
        EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << window::mesh_info(id).name << " triangle " << i / 3;
    }
}

TEST_P(EveryMesh, StaysInsideTheUnitBoxWhenItIsStretchedOverAColliderAndIsSmallerThanAHouseOtherwise) {
    const auto id = static_cast<MeshId>(GetParam());
    const window::MeshInfo& info = window::mesh_info(id);
    // A zombie's parts reach a little into their neighbours' boxes at the joints (neck, hands, hem).
    const bool body_part = info.name.starts_with("zombie_");
    const float limit = body_part ? 0.75f : info.fits_collider || id == MeshId::sky ? 0.5f + 1e-4f : 2.0f;
    for (const auto& v : window::build_mesh(id).vertices)
        for (int axis = 0; axis < 3; ++axis)
            ASSERT_LE(std::abs(v.position[axis]), limit) << info.name << " reaches " << v.position[axis] << " on axis " << axis;
}

// The range leaves out its end, so the ids run from 0 to mesh_count - 1 and each is cast straight
// to a MeshId. Mesh names become test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Meshes, EveryMesh, ::testing::Range<std::size_t>(0, window::mesh_count),
                         [](const auto& info) { return std::string(window::mesh_info(static_cast<MeshId>(info.param)).name); });

// How many triangles share each edge, the corners matched by position.
std::map<std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>, int> edge_uses(const window::MeshData& mesh) {
    auto key = [](const engine::Vec3& p) {
        return std::tuple{static_cast<int>(std::lround(p.x * 1e4f)), static_cast<int>(std::lround(p.y * 1e4f)),
                          static_cast<int>(std::lround(p.z * 1e4f))};
    };
    std::map<std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>, int> uses;
    for (std::size_t i = 0; i < mesh.vertices.size(); i += 3)
        for (int corner = 0; corner < 3; ++corner) {
            auto a = key(mesh.vertices[i + corner].position), b = key(mesh.vertices[i + (corner + 1) % 3].position);
            if (a == b) continue;
            ++uses[a < b ? std::pair{a, b} : std::pair{b, a}];
        }
    return uses;
}

TEST(ZombieLimbs, AreClosedTaperedSolidsWithNormalsPointingAwayFromTheBone) {
    for (const MeshId id : {MeshId::zombie_part_far})
        for (const auto& [edge, uses] : edge_uses(window::build_mesh(id)))
            ASSERT_EQ(uses, 2) << window::mesh_info(id).name << ": the coarse make is closed too";
    for (const MeshId id : {MeshId::zombie_arm, MeshId::zombie_leg}) {
        SCOPED_TRACE(std::string(window::mesh_info(id).name));
        const window::MeshData mesh = window::build_mesh(id);
        for (const auto& [edge, uses] : edge_uses(mesh))
            ASSERT_EQ(uses, 2) << "an open or doubled edge: the limb is not closed";
        float widest_top = 0, widest_bottom = 0;
        for (const auto& v : mesh.vertices) {
            const engine::Vec2 out(v.position.x, v.position.z);
            if (v.position.y > 0.2f) widest_top = std::max(widest_top, glm::length(out));
            if (v.position.y < -0.1f && v.position.y > -0.3f) widest_bottom = std::max(widest_bottom, glm::length(out));
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-3);
            // Across the limb, a normal leans the way its corner lies from the bone.
            if (glm::length(out) > 0.2f) {
                EXPECT_GT(glm::dot(engine::Vec2(v.normal.x, v.normal.z), out), 0) << "at y " << v.position.y;
            }
        }
        EXPECT_LT(widest_bottom, widest_top * 0.85f) << "thinner towards the wrist or ankle";
    }
}

TEST(ZombieClothes, AreTornOpenSoTheSkinShowsAtTheElbowAndTheKnee) {
    // Open hems: edges used by a single triangle are where the cloth ends.
    for (const MeshId id : {MeshId::zombie_sleeve, MeshId::zombie_trousers, MeshId::zombie_torso}) {
        int open = 0;
        for (const auto& [edge, uses] : edge_uses(window::build_mesh(id)))
            open += uses == 1 ? 1 : 0;
        EXPECT_GT(open, 0) << window::mesh_info(id).name;
    }
    // No trouser cloth round the knee (the middle of the leg's box), yet the leg's skin is there.
    auto has_ring_at = [](MeshId id, float low, float high) {
        for (const auto& v : window::build_mesh(id).vertices)
            if (v.position.y > low && v.position.y < high && glm::length(engine::Vec2(v.position.x, v.position.z)) > 0.2f) return true;
        return false;
    };
    EXPECT_FALSE(has_ring_at(MeshId::zombie_trousers, -0.01f, 0.01f));
    EXPECT_TRUE(has_ring_at(MeshId::zombie_leg, -0.01f, 0.01f));
}

// The flag decides whether a model is scaled to its collider. A rifle marked that way would lose
// its own proportions, while a building without it would not fill the space it blocks.
TEST(MeshCatalog, GunsAreModelsInMetresAndLevelGeometryIsStretched) {
    EXPECT_FALSE(window::mesh_info(MeshId::rifle).fits_collider);
    EXPECT_FALSE(window::mesh_info(MeshId::hostage).fits_collider);
    EXPECT_TRUE(window::mesh_info(MeshId::building).fits_collider);
    EXPECT_TRUE(window::mesh_info(MeshId::ground).fits_collider);
    EXPECT_TRUE(window::mesh_info(MeshId::exit_marker).fits_collider);
}

} // namespace

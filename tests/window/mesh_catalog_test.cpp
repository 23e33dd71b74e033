// The procedural models: every mesh a scene names exists, and every model is closed the right way round.
#include "window/render/mesh_catalog.hpp"

#include <gtest/gtest.h>

#include <string>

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
    // The condition groups as (fits_collider or sky), then the choice. The unit box runs from -0.5
    // to 0.5 on each axis, so a stretched mesh that went past it would stick out of its collider.
    // The extra 1e-4 allows for rounding.
    const float limit = info.fits_collider || id == MeshId::sky ? 0.5f + 1e-4f : 2.0f;
    for (const auto& v : window::build_mesh(id).vertices)
        for (int axis = 0; axis < 3; ++axis)
            ASSERT_LE(std::abs(v.position[axis]), limit) << info.name << " reaches " << v.position[axis] << " on axis " << axis;
}

// The range leaves out its end, so the ids run from 0 to mesh_count - 1 and each is cast straight
// to a MeshId. Mesh names become test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Meshes, EveryMesh, ::testing::Range<std::size_t>(0, window::mesh_count),
                         [](const auto& info) { return std::string(window::mesh_info(static_cast<MeshId>(info.param)).name); });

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

// The procedural meshes that mesh colliders can name.
#include "engine/physics/collision_mesh.hpp"

namespace engine {

namespace {

// Builds the cube, plane and quad once, on the first lookup, and hands out pointers to those
// static copies. Callers share them without owning them, and the pointers hold until the program
// ends.
CollisionMesh make_cube() {
    CollisionMesh mesh;
    // Bits 0, 1 and 2 of the corner number pick the sign of x, y and z: corner 5 is (0.5, -0.5,
    // 0.5).
    for (int corner = 0; corner < 8; ++corner)
        mesh.vertices.push_back({corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f});
    static constexpr int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Each face splits along its first diagonal: {0, 2, 3, 1} becomes triangles 0 2 3 and 0 3 1.
    for (const auto& f : faces)
        for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]})
            mesh.indices.push_back(k);
    return mesh;
}

CollisionMesh make_plane() { return {{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 3, 2, 0, 2, 1}}; }

CollisionMesh make_quad() { return {{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}}, {0, 3, 2, 0, 2, 1}}; }

} // namespace

const CollisionMesh* procedural_collision_mesh(std::string_view name) {
    static const CollisionMesh cube = make_cube();
    static const CollisionMesh plane = make_plane();
    static const CollisionMesh quad = make_quad();
    if (name == "cube") return &cube;
    if (name == "plane") return &plane;
    if (name == "quad") return &quad;
    return nullptr;
}

std::string procedural_collision_mesh_names() { return "cube, plane, quad"; }

} // namespace engine

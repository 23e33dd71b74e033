// Mesh colliders: a named procedural mesh or inline triangles, checked before they join.
#include "engine/physics/mesh_collider.hpp"

#include "engine/component_fields.hpp"

#include <stdexcept>

namespace engine {

void MeshCollider::describe(ClassBuilder<MeshCollider>& c) {
    c.field("is_trigger", &MeshCollider::is_trigger)
        .field("mesh", &MeshCollider::mesh)
        .field("vertices", &MeshCollider::vertices)
        .field("indices", &MeshCollider::indices);
}

// Picks a collider's triangles: a non-empty name selects a shared procedural mesh, otherwise the
// inline copy is used. The shape holds only a pointer, and the copy is refreshed on enabling, so
// later edits to vertices or indices wait until the collider is enabled again.
ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::mesh;
    s.mesh = mesh.empty() ? &inline_mesh_ : procedural_collision_mesh(mesh);
    return s;
}

void MeshCollider::validate() const {
    if (!mesh.empty()) {
        if (procedural_collision_mesh(mesh)) return;
        throw std::invalid_argument("unknown mesh \"" + mesh + "\"; the known meshes are " + procedural_collision_mesh_names());
    }
    // Whole triangles only: 6 indices pass, 7 or none are refused.
    if (indices.empty() || indices.size() % 3 != 0)
        throw std::invalid_argument("the mesh needs a name or triangles: vertices and three indices per triangle (" +
                                    std::to_string(indices.size()) + " indices given)");
    for (int index : indices)
        if (index < 0 || index >= static_cast<int>(vertices.size()))
            throw std::invalid_argument("index " + std::to_string(index) + " names no vertex; there are " +
                                        std::to_string(vertices.size()));
}

void MeshCollider::on_enable() {
    // Must come before the base call, which validates and joins, because shape() points at this
    // copy rather than the public vectors.
    inline_mesh_ = {vertices, indices};
    Collider::on_enable();
}

} // namespace engine

// A static triangle-mesh collider for level geometry: a named procedural mesh, or the
// triangles written inline (vertices and three indices per triangle).
#pragma once

#include "engine/physics/collider.hpp"

namespace engine {

class MeshCollider : public Collider {
public:
    static constexpr std::string_view type_name = "MeshCollider";
    static void describe(ClassBuilder<MeshCollider>& c);

    // A procedural mesh's name; empty uses vertices and indices.
    std::string mesh;
    std::vector<Vec3> vertices;
    std::vector<int> indices;

    // The triangles are read when the collider joins the physics world.
    ColliderShape shape() const override;

protected:
    void validate() const override;
    void on_enable() override;

private:
    CollisionMesh inline_mesh_;
};

} // namespace engine

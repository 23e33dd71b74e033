// Triangle meshes for mesh colliders: the engine's named procedural shapes.
#pragma once

#include "engine/math.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CollisionMesh {
    std::vector<Vec3> vertices;
    std::vector<int> indices; // three per triangle
};

// "cube" (1 x 1 x 1), "plane" (10 x 10 in x and z, facing up) and "quad" (1 x 1 in x and y,
// facing -z), centred on the origin; nullptr for any other name.
const CollisionMesh* procedural_collision_mesh(std::string_view name);
// The names procedural_collision_mesh knows, for error messages.
std::string procedural_collision_mesh_names();

} // namespace engine

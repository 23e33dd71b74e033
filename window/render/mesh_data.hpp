// Triangle geometry made on the CPU: what the procedural models are built from and what the GPU gets.
#pragma once

#include "engine/math.hpp"

#include <vector>

namespace window {

// How the lit shader decorates a surface from its world position.
enum class SurfacePattern { plain = 0, paving = 1, windows = 2 };

struct Vertex {
    engine::Vec3 position;
    engine::Vec3 normal;
    float shade = 1;   // brightness of the instance colour at this vertex
    float pattern = 0; // a SurfacePattern
};

struct MeshData {
    std::vector<Vertex> vertices; // three a triangle

    std::size_t triangle_count() const { return vertices.size() / 3; }
};

// One ring of a lathed solid: an ellipse across the axis at `center`, its rim raised and lowered
// by up to `ragged` along the axis (a torn hem). A ring of radius 0 is a pole that closes the solid.
struct LatheRing {
    engine::Vec3 center;
    engine::Vec2 radius; // across x and z
    float ragged = 0;
    float shade = 1;
    float stains = 0; // 0 to 1: how much of the ring is darkened in blotches (dirt, old blood)
};

// A model made in metres at `size`, shrunk into the unit box so it can be stretched over a
// collider of that size; normals follow the change of shape.
void fit_to_unit_box(MeshData& mesh, const engine::Vec3& size);

// Appends solids to a mesh; every triangle is wound counter-clockwise around its outward normal.
class MeshBuilder {
public:
    explicit MeshBuilder(MeshData& mesh) : mesh_(mesh) {}

    void set_shade(float shade) { shade_ = shade; }
    void set_pattern(SurfacePattern pattern) { pattern_ = static_cast<float>(pattern); }

    void triangle(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& na, const engine::Vec3& nb,
                  const engine::Vec3& nc);
    void quad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& d, const engine::Vec3& normal);
    void box(const engine::Vec3& center, const engine::Vec3& size);
    // A box turned by `degrees` (Euler, the engine's order) about its own centre.
    void box(const engine::Vec3& center, const engine::Vec3& size, const engine::Vec3& degrees);
    // Upright along y, or along z when `along_z`.
    void cylinder(const engine::Vec3& center, float radius, float height, int segments, bool along_z = false);
    void sphere(const engine::Vec3& center, float radius, int rings, int segments);
    void ellipsoid(const engine::Vec3& center, const engine::Vec3& radii, int rings, int segments);
    // A smooth surface through rings along y, from the first to the last: a limb, a torso. `seed`
    // picks where a ragged rim rises and falls.
    void lathe(const std::vector<LatheRing>& rings, int segments, unsigned seed = 0);

private:
    void shaded_triangle(const engine::Vec3 (&corners)[3], const engine::Vec3 (&normals)[3], const float (&shades)[3]);

    MeshData& mesh_;
    float shade_ = 1;
    float pattern_ = 0;
};

} // namespace window

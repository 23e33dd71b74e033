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

private:
    MeshData& mesh_;
    float shade_ = 1;
    float pattern_ = 0;
};

} // namespace window

// Solids for the procedural models.
#include "window/render/mesh_data.hpp"

#include <cmath>

namespace window {

using engine::Vec3;

// Builds solids as a flat list of lit triangles. Box goes through quad, while quad, cylinder and
// sphere hand their corners to triangle, which appends three vertices a time stamped with the
// current shade and pattern, so those must be set before the shape they are meant for. Since
// triangle swaps its last two corners when the winding disagrees with the summed normals, the
// shapes above it need not track orientation, but they must pass normals that point outward.
void MeshBuilder::triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& na, const Vec3& nb, const Vec3& nc) {
    // Callers give corners in whichever order is handy; the face normal decides the winding.
    const bool reversed = glm::dot(glm::cross(b - a, c - a), na + nb + nc) < 0;
    mesh_.vertices.push_back({a, na, shade_, pattern_});
    if (reversed) {
        mesh_.vertices.push_back({c, nc, shade_, pattern_});
        mesh_.vertices.push_back({b, nb, shade_, pattern_});
    } else {
        mesh_.vertices.push_back({b, nb, shade_, pattern_});
        mesh_.vertices.push_back({c, nc, shade_, pattern_});
    }
}

// The corners must run around the outline, since both triangles share the diagonal from a to c; a
// crossed order would overlap them and leave a gap.
void MeshBuilder::quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal) {
    triangle(a, b, c, normal, normal, normal);
    triangle(a, c, d, normal, normal, normal);
}

void MeshBuilder::box(const Vec3& center, const Vec3& size) { box(center, size, Vec3{0, 0, 0}); }

void MeshBuilder::box(const Vec3& center, const Vec3& size, const Vec3& degrees) {
    const engine::Quat turn = engine::quat_from_euler_degrees(degrees);
    const Vec3 half = size * 0.5f;
    const Vec3 axes[3] = {turn * Vec3{1, 0, 0}, turn * Vec3{0, 1, 0}, turn * Vec3{0, 0, 1}};
    // Each axis gives two opposite faces spanned by the other two. With size (2, 4, 6), axis 0 and
    // side +1, the face lies 1 from the centre along x, with u reaching 2 along y and v reaching 3
    // along z.
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3 u = axes[(axis + 1) % 3] * half[(axis + 1) % 3];
        const Vec3 v = axes[(axis + 2) % 3] * half[(axis + 2) % 3];
        for (const float side : {-1.0f, 1.0f}) {
            const Vec3 normal = axes[axis] * side;
            const Vec3 face = center + normal * half[axis];
            quad(face - u - v, face + u - v, face + u + v, face - u + v, normal);
        }
    }
}

void MeshBuilder::cylinder(const Vec3& center, float radius, float height, int segments, bool along_z) {
    // Swapping y and z mirrors the shape, which would turn its winding inside out if triangle did
    // not correct it.
    auto place = [&](float x, float y, float z) { return along_z ? Vec3{x, z, y} : Vec3{x, y, z}; };
    const float h = height / 2;
    const Vec3 top = center + place(0, h, 0);
    const Vec3 bottom = center + place(0, -h, 0);
    const Vec3 up = place(0, 1, 0);
    for (int i = 0; i < segments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 n0 = place(std::cos(a0), 0, std::sin(a0));
        const Vec3 n1 = place(std::cos(a1), 0, std::sin(a1));
        const Vec3 t0 = top + n0 * radius, t1 = top + n1 * radius;
        const Vec3 b0 = bottom + n0 * radius, b1 = bottom + n1 * radius;
        // The wall takes radial normals, so it shades as a curve, while the caps repeat the rim
        // points with flat normals to keep a hard edge.
        triangle(b0, b1, t1, n0, n1, n1);
        triangle(b0, t1, t0, n0, n1, n0);
        triangle(top, t0, t1, up, up, up);
        triangle(bottom, b1, b0, -up, -up, -up);
    }
}

void MeshBuilder::sphere(const Vec3& center, float radius, int rings, int segments) {
    auto point = [&](int ring, int segment) {
        const float polar = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
        const float around = glm::two_pi<float>() * static_cast<float>(segment) / static_cast<float>(segments);
        return Vec3{std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)};
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            const Vec3 a = point(ring, segment), b = point(ring, segment + 1);
            const Vec3 c = point(ring + 1, segment + 1), d = point(ring + 1, segment);
            // At a pole two corners of the cell coincide, so the triangle that would have no area
            // is skipped. With 2 rings and 4 segments that leaves 8 triangles.
            if (ring > 0) triangle(center + a * radius, center + b * radius, center + c * radius, a, b, c);
            if (ring < rings - 1) triangle(center + a * radius, center + c * radius, center + d * radius, a, c, d);
        }
    }
}

} // namespace window

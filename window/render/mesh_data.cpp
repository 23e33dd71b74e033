// Solids for the procedural models.
#include "window/render/mesh_data.hpp"

#include <cmath>

namespace window {

using engine::Vec3;

namespace {

// A number in 0..1 that stays the same for the same inputs, for rims and stains that look torn at random.
float scatter(unsigned seed, int a, int b) {
    unsigned h = seed * 0x9E3779B1u ^ static_cast<unsigned>(a) * 0x85EBCA77u ^ static_cast<unsigned>(b) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

} // namespace

void fit_to_unit_box(MeshData& mesh, const Vec3& size) {
    for (Vertex& v : mesh.vertices) {
        v.position /= size;
        // Normals take the inverse transpose of the shrink: a scale by the size itself.
        v.normal = glm::normalize(v.normal * size);
    }
}

void MeshBuilder::triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& na, const Vec3& nb, const Vec3& nc) {
    shaded_triangle({a, b, c}, {na, nb, nc}, {shade_, shade_, shade_});
}

void MeshBuilder::shaded_triangle(const Vec3 (&p)[3], const Vec3 (&n)[3], const float (&shade)[3]) {
    // Callers give corners in whichever order is handy; the face normal decides the winding.
    const bool reversed = glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), n[0] + n[1] + n[2]) < 0;
    for (const int i : {0, reversed ? 2 : 1, reversed ? 1 : 2})
        mesh_.vertices.push_back({p[i], n[i], shade[i], pattern_});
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

void MeshBuilder::sphere(const Vec3& center, float radius, int rings, int segments) { ellipsoid(center, Vec3(radius), rings, segments); }

void MeshBuilder::ellipsoid(const Vec3& center, const Vec3& radii, int rings, int segments) {
    auto point = [&](int ring, int segment) {
        const float polar = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
        const float around = glm::two_pi<float>() * static_cast<float>(segment) / static_cast<float>(segments);
        return Vec3{std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)};
    };
    auto normal = [&](const Vec3& unit) { return glm::normalize(unit / radii); };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            const Vec3 a = point(ring, segment), b = point(ring, segment + 1);
            const Vec3 c = point(ring + 1, segment + 1), d = point(ring + 1, segment);
            if (ring > 0) triangle(center + a * radii, center + b * radii, center + c * radii, normal(a), normal(b), normal(c));
            if (ring < rings - 1) triangle(center + a * radii, center + c * radii, center + d * radii, normal(a), normal(c), normal(d));
        }
    }
}

void MeshBuilder::lathe(const std::vector<LatheRing>& rings, int segments, unsigned seed) {
    const int count = static_cast<int>(rings.size());
    if (count < 2 || segments < 3) return;
    auto is_pole = [&](int r) { return rings[r].radius.x <= 0 && rings[r].radius.y <= 0; };
    auto point = [&](int r, int s) {
        const LatheRing& ring = rings[r];
        const int k = (s % segments + segments) % segments;
        const float around = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(segments);
        // A zigzag of uneven teeth, as cloth tears.
        const float tooth = ring.ragged * (k % 2 == 0 ? -1.0f : 1.0f) * (0.35f + 0.65f * scatter(seed, r, k));
        return ring.center + Vec3(std::cos(around) * ring.radius.x, tooth, std::sin(around) * ring.radius.y);
    };
    auto normal = [&](int r, int s) {
        const Vec3 p = point(r, s);
        if (is_pole(r)) {
            const int inward = r == 0 ? 1 : r - 1;
            return glm::normalize(p - rings[inward].center);
        }
        const Vec3 around = point(r, s + 1) - point(r, s - 1);
        const Vec3 along = point(std::min(r + 1, count - 1), s) - point(std::max(r - 1, 0), s);
        Vec3 n = glm::cross(along, around);
        if (glm::length(n) < 1e-9f) n = p - rings[r].center;
        n = glm::normalize(n);
        return glm::dot(n, p - rings[r].center) < 0 ? -n : n;
    };
    auto shade = [&](int r, int s) {
        const LatheRing& ring = rings[r];
        const int k = (s % segments + segments) % segments;
        const bool stained = scatter(seed + 7, r, k) < ring.stains;
        return shade_ * ring.shade * (stained ? 0.6f : 1.0f);
    };
    for (int r = 0; r + 1 < count; ++r) {
        if (is_pole(r) && is_pole(r + 1)) continue;
        for (int s = 0; s < segments; ++s) {
            const Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
            const Vec3 na = normal(r, s), nb = normal(r, s + 1), nc = normal(r + 1, s + 1), nd = normal(r + 1, s);
            const float sa = shade(r, s), sb = shade(r, s + 1), sc = shade(r + 1, s + 1), sd = shade(r + 1, s);
            if (!is_pole(r)) shaded_triangle({a, b, c}, {na, nb, nc}, {sa, sb, sc});
            if (!is_pole(r + 1)) shaded_triangle({a, c, d}, {na, nc, nd}, {sa, sc, sd});
        }
    }
}

} // namespace window

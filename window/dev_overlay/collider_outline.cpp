// Wire outlines of the collider shapes: box edges, three rings of a sphere, a capsule's end
// rings, sides and caps, a mesh's triangles.
#include "engine/physics/collider.hpp"
#include "engine/physics/collision_mesh.hpp"
#include "window/dev_overlay/debug_lines.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace window {

namespace {

using engine::Vec3;

constexpr int ring_points = 24;

// `count` points of the arc from `start` radians over `sweep`, round `centre` in the plane of u and v.
std::vector<Vec3> arc(const Vec3& centre, const Vec3& u, const Vec3& v, float radius, float start, float sweep, int count) {
    std::vector<Vec3> points;
    for (int i = 0; i < count; ++i) {
        const float angle = start + sweep * static_cast<float>(i) / static_cast<float>(count - 1);
        points.push_back(centre + (u * std::cos(angle) + v * std::sin(angle)) * radius);
    }
    return points;
}

std::vector<Vec3> ring(const Vec3& centre, const Vec3& u, const Vec3& v, float radius) {
    auto points = arc(centre, u, v, radius, 0, glm::two_pi<float>(), ring_points + 1);
    points.pop_back();
    return points;
}

Vec3 axis_vector(engine::Axis axis) {
    switch (axis) {
    case engine::Axis::x:
        return {1, 0, 0};
    case engine::Axis::y:
        return {0, 1, 0};
    case engine::Axis::z:
        return {0, 0, 1};
    }
    return {0, 1, 0};
}

// Segments in the shape's own space, scaled already, turned and moved into the world at the end.
class Outline {
public:
    Outline(DebugLines& lines, const ColliderPlace& place, const engine::Vec4& colour)
        : lines_(lines), place_(glm::translate(engine::Mat4(1.0f), place.position) * glm::mat4_cast(place.rotation)), colour_(colour) {}
    void line(const Vec3& a, const Vec3& b) { lines_.add(at(a), at(b), colour_); }
    void strip(const std::vector<Vec3>& points) {
        for (std::size_t i = 1; i < points.size(); ++i)
            line(points[i - 1], points[i]);
    }
    void loop(const std::vector<Vec3>& points) {
        strip(points);
        if (points.size() > 2) line(points.back(), points.front());
    }

private:
    Vec3 at(const Vec3& p) const { return Vec3(place_ * engine::Vec4(p, 1)); }
    DebugLines& lines_;
    engine::Mat4 place_;
    engine::Vec4 colour_;
};

// The physics world sizes each shape by the scale (engine/physics/bullet_world.cpp, make_shape):
// the shapes below follow it, a box and a mesh stretched, a sphere and a capsule kept round.
void box(Outline& out, const engine::ColliderShape& shape, const Vec3& scale) {
    const Vec3 h = glm::abs(shape.size * scale) * 0.5f;
    const Vec3 centre = shape.center * scale;
    auto corner = [&](int i) { return centre + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z); };
    // Corners that differ in one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) out.line(corner(i), corner(i | bit));
}

void sphere(Outline& out, const engine::ColliderShape& shape, const Vec3& scale) {
    const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    const Vec3 centre = shape.center * scale;
    const float r = shape.radius * std::max({scale.x, scale.y, scale.z});
    out.loop(ring(centre, x, y, r));
    out.loop(ring(centre, y, z, r));
    out.loop(ring(centre, z, x, r));
}

void capsule(Outline& out, const engine::ColliderShape& shape, const Vec3& scale) {
    const Vec3 axis = axis_vector(shape.axis);
    const Vec3 u = shape.axis == engine::Axis::x ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 v = glm::cross(axis, u);
    const int along = static_cast<int>(shape.axis);
    const float r = shape.radius * std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
    const float half = std::max(shape.height * scale[along] / 2 - r, 0.0f);
    const Vec3 centre = shape.center * scale;
    const Vec3 top = centre + axis * half, bottom = centre - axis * half;
    out.loop(ring(top, u, v, r));
    out.loop(ring(bottom, u, v, r));
    for (const Vec3& side : {u, -u, v, -v})
        out.line(top + side * r, bottom + side * r);
    const float pi = glm::pi<float>();
    for (const Vec3& across : {u, v}) {
        out.strip(arc(top, across, axis, r, 0, pi, ring_points / 2 + 1));
        out.strip(arc(bottom, across, -axis, r, 0, pi, ring_points / 2 + 1));
    }
}

void mesh(Outline& out, const engine::ColliderShape& shape, const Vec3& scale) {
    if (!shape.mesh) return;
    const auto& vertices = shape.mesh->vertices;
    const auto& indices = shape.mesh->indices;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        out.loop({vertices[indices[i]] * scale, vertices[indices[i + 1]] * scale, vertices[indices[i + 2]] * scale});
}

} // namespace

void add_collider_outline(DebugLines& lines, const engine::ColliderShape& shape, const ColliderPlace& place, const engine::Vec4& colour) {
    Outline out(lines, place, colour);
    switch (shape.kind) {
    case engine::ColliderShape::Kind::box:
        box(out, shape, place.scale);
        break;
    case engine::ColliderShape::Kind::sphere:
        sphere(out, shape, place.scale);
        break;
    case engine::ColliderShape::Kind::capsule:
        capsule(out, shape, place.scale);
        break;
    case engine::ColliderShape::Kind::mesh:
        mesh(out, shape, place.scale);
        break;
    }
}

} // namespace window

// Static level geometry for baking a navigation mesh: the triangles a source exposes and
// the one function that gathers them under a level's root.
#pragma once

#include "engine/math.hpp"

#include <vector>

namespace engine {

class Object;

// World-space triangles; a triangle's normal (b - a) x (c - a) points out of its solid.
struct NavigationTriangles {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    // Per triangle: walkable surfaces become mesh where they are flat enough; the others
    // (obstacles) only block.
    std::vector<bool> walkable;

    void add_triangle(const Vec3& a, const Vec3& b, const Vec3& c, bool is_walkable);
    std::size_t triangle_count() const { return walkable.size(); }
};

// A component that contributes static geometry to the navigation mesh of the level it is under.
class NavigationGeometrySource {
public:
    virtual ~NavigationGeometrySource() = default;
    virtual void append_navigation_triangles(NavigationTriangles& out) const = 0;

protected:
    NavigationGeometrySource() = default;
    NavigationGeometrySource(const NavigationGeometrySource&) = default;
    NavigationGeometrySource& operator=(const NavigationGeometrySource&) = default;
};

// Every enabled source on `root` and its active descendants, in hierarchy order.
NavigationTriangles collect_navigation_geometry(const Object& root);

} // namespace engine

// Gathering the static geometry of a level for its navigation mesh.
#include "engine/navigation/navigation_geometry_source.hpp"

#include "engine/object.hpp"

namespace engine {

// Flattens the geometry sources of an object tree into one triangle list, parent before children.
// Each triangle brings three vertices of its own, so the second one gets indices 3, 4 and 5, and
// one walkable entry, which is what triangle_count counts.
void NavigationTriangles::add_triangle(const Vec3& a, const Vec3& b, const Vec3& c, bool is_walkable) {
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {first, first + 1, first + 2});
    walkable.push_back(is_walkable);
}

namespace {
void collect_from(const Object& object, NavigationTriangles& out) {
    if (!object.active_in_hierarchy() || object.destroy_requested()) return;
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        if (const auto* source = dynamic_cast<const NavigationGeometrySource*>(component.get())) source->append_navigation_triangles(out);
    }
    for (const Object* child : object.children())
        collect_from(*child, out);
}
} // namespace

NavigationTriangles collect_navigation_geometry(const Object& root) {
    NavigationTriangles triangles;
    collect_from(root, triangles);
    return triangles;
}

} // namespace engine

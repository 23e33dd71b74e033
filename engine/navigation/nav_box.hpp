// A box of level geometry for the navigation mesh: a floor to walk on or an obstacle that blocks.
#pragma once

#include "engine/navigation/navigation_geometry_source.hpp"
#include "engine/object.hpp"

namespace engine {

class NavBox : public Component, public NavigationGeometrySource {
public:
    static constexpr std::string_view type_name = "NavBox";
    static void describe(ClassBuilder<NavBox>& c);

    // In the object's local space, so the box moves, turns and scales with its object.
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    // A walkable box's flat top becomes floor; an obstacle's faces only cut the mesh away.
    bool walkable = true;

    void append_navigation_triangles(NavigationTriangles& out) const override;
};

} // namespace engine

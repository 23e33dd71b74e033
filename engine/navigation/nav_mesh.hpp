// A baked navigation mesh: built from level triangles, queried for the nearest walkable point.
#pragma once

#include "engine/math.hpp"
#include "engine/navigation/navigation_geometry_source.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

struct NavMeshSettings {
    float agent_radius = 0.5f;
    float agent_height = 2.0f;
    float max_climb = 0.4f;
    float max_slope = 45.0f; // degrees
    float cell_size = 0.2f;
    float cell_height = 0.1f;
    // World-space box to bake; empty (min == max) fits the geometry.
    Vec3 bounds_min{0, 0, 0};
    Vec3 bounds_max{0, 0, 0};
};

// A point on the mesh and the polygon it lies on (an opaque handle).
struct NavPoint {
    Vec3 position{0, 0, 0};
    std::uint64_t polygon = 0;
};

class NavMesh {
public:
    struct Impl;

    // Throws std::runtime_error naming what to change when the settings or the geometry
    // give no usable mesh.
    static std::unique_ptr<NavMesh> bake(const NavigationTriangles& geometry, const NavMeshSettings& settings);

    explicit NavMesh(std::unique_ptr<Impl> impl);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The closest point on the mesh inside the box of `half_extents` around `position`.
    std::optional<NavPoint> nearest_point(const Vec3& position, const Vec3& half_extents) const;
    int polygon_count() const;
    // Every polygon edge once, as pairs of points (a segment per two), for drawing the mesh.
    std::vector<Vec3> polygon_edges() const;

    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine

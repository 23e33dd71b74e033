// Baking a navigation mesh with Recast and querying it with Detour.
#include "engine/navigation/nav_mesh.hpp"

#include "engine/navigation/detour_nav_mesh.hpp"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// The polygon flag every baked polygon carries, so Detour's default filter accepts it.
constexpr unsigned short walk_flag = 1;
// A grid side beyond this makes a single mesh slow to bake and overflows its vertex indices.
constexpr int max_grid_side = 4000;

// Recast objects must go back through their own free functions. These deleters let unique_ptr do
// that, also when refuse throws halfway through a bake.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

[[noreturn]] void refuse(const std::string& problem) { throw std::runtime_error("cannot bake the navigation mesh: " + problem); }

// The conditions are negated comparisons so that NaN fails them as well.
void check_settings(const NavMeshSettings& s) {
    if (!(s.cell_size > 0)) refuse("cell_size must be above 0 (0.2 suits agents of radius 0.5)");
    if (!(s.cell_height > 0)) refuse("cell_height must be above 0 (0.1 suits most levels)");
    if (!(s.agent_height > 0)) refuse("agent_height must be above 0");
    if (!(s.agent_radius >= 0)) refuse("agent_radius must not be negative");
    if (!(s.max_climb >= 0)) refuse("max_climb must not be negative");
    if (!(s.max_slope >= 0 && s.max_slope < 90)) refuse("max_slope must be between 0 and 90 degrees");
}

// Recast counts in cells, so world sizes are converted here. Expects at least one vertex when the
// bounds are left equal.
rcConfig make_config(const NavigationTriangles& geometry, const NavMeshSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.max_slope;
    // Height and radius round up and climb rounds down, so the mesh never promises more room than
    // the agent needs: with cells 0.25 high, a height of 1.85 becomes 8 cells and a climb of 0.4
    // becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / s.cell_height));
    cfg.walkableClimb = static_cast<int>(std::floor(s.max_climb / s.cell_height));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cell_size);
    cfg.maxSimplificationError = 1.3f;
    // Areas are in cells, so their world size follows cell_size: at 0.25, 64 cells cover 4 square
    // units and 400 cover 25.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.cell_size * 6.0f;
    cfg.detailSampleMaxError = s.cell_height;
    // Equal bounds mean "fit the geometry", obstacles included. Otherwise the two corners are
    // sorted on each axis and may be given in any order.
    if (s.bounds_min == s.bounds_max) {
        rcCalcBounds(detour(geometry.vertices.front()), static_cast<int>(geometry.vertices.size()), cfg.bmin, cfg.bmax);
    } else {
        for (int i = 0; i < 3; ++i) {
            cfg.bmin[i] = std::min(s.bounds_min[i], s.bounds_max[i]);
            cfg.bmax[i] = std::max(s.bounds_min[i], s.bounds_max[i]);
        }
    }
    // Width and height are the cells along x and z, so vertical extent does not count towards the
    // limit: 100 units at a cell_size of 0.25 make 400 cells.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > max_grid_side || cfg.height > max_grid_side)
        refuse("a cell_size of " + std::to_string(s.cell_size) + " makes a grid of " + std::to_string(cfg.width) + " x " +
               std::to_string(cfg.height) + " cells; raise cell_size or narrow the bounds (at most " + std::to_string(max_grid_side) +
               " cells a side)");
    // The grid size is rounded, so bounds narrower than half a cell also end up here.
    if (cfg.width < 1 || cfg.height < 1) refuse("the bounds are empty across the ground plane");
    return cfg;
}

std::vector<unsigned char> triangle_areas(rcContext& ctx, const NavigationTriangles& geometry, const rcConfig& cfg) {
    const int triangle_count = static_cast<int>(geometry.triangle_count());
    std::vector<unsigned char> areas(triangle_count, RC_NULL_AREA);
    // Marks triangles whose normal points up within the slope limit. The normal comes from the
    // winding, so a floor wound the wrong way round stays unwalkable. The obstacle pass must
    // follow, or flat obstacle tops would remain marked.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, detour(geometry.vertices.front()), static_cast<int>(geometry.vertices.size()),
                            geometry.indices.data(), triangle_count, areas.data());
    // Obstacles still rasterise, so they carve the floor beneath them, but are never walked on.
    for (int i = 0; i < triangle_count; ++i)
        if (!geometry.walkable[i]) areas[i] = RC_NULL_AREA;
    return areas;
}

// Runs the Recast stages in their required order, each feeding the next. The detail mesh comes
// back through `detail` and belongs to the returned polygons, so the two must be used together.
std::unique_ptr<rcPolyMesh, PolyMeshDeleter> build_poly_mesh(rcContext& ctx, const NavigationTriangles& geometry, const rcConfig& cfg,
                                                             std::unique_ptr<rcPolyMeshDetail, DetailDeleter>& detail) {
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        refuse("out of memory for the voxel grid");
    const auto areas = triangle_areas(ctx, geometry, cfg);
    if (!rcRasterizeTriangles(&ctx, detour(geometry.vertices.front()), static_cast<int>(geometry.vertices.size()), geometry.indices.data(),
                              areas.data(), static_cast<int>(geometry.triangle_count()), *solid, cfg.walkableClimb))
        refuse("the level triangles could not be voxelised");
    // First makes low steps next to walkable ground walkable, then takes away ledges and places
    // without headroom. The removing filters come later so that they also judge the spans added by
    // the first.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        refuse("out of memory for the walkable cells");
    // The compact field holds all that later stages need, so the voxel grid is released early to
    // keep peak memory down.
    solid.reset();
    // Pulls the floor's edges in by the agent radius, which lets path searches treat the agent as
    // a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact)) refuse("the walkable area could not be narrowed by the agent radius");
    // The regions are grown from the distance field, so it must be built first, and after the
    // erosion that changes the area it measures.
    if (!rcBuildDistanceField(&ctx, *compact) || !rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        refuse("the walkable area could not be split into regions");

    std::unique_ptr<rcContourSet, ContoursDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        refuse("the outlines of the walkable regions could not be traced");
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys))
        refuse("the walkable regions could not be turned into polygons");
    detail.reset(rcAllocPolyMeshDetail());
    // Samples heights from the compact field, which therefore has to live until here.
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        refuse("the surface heights of the polygons could not be sampled");
    return polys;
}

} // namespace

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::bake(const NavigationTriangles& geometry, const NavMeshSettings& settings) {
    check_settings(settings);
    if (std::find(geometry.walkable.begin(), geometry.walkable.end(), true) == geometry.walkable.end())
        refuse("there is no walkable geometry under it; add walkable NavBox floors");
    const rcConfig cfg = make_config(geometry, settings);

    rcContext ctx(false);
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail;
    const auto polys = build_poly_mesh(ctx, geometry, cfg, detail);
    if (polys->npolys == 0)
        refuse("no floor is wide and high enough for an agent of radius " + std::to_string(settings.agent_radius) + " and height " +
               std::to_string(settings.agent_height));
    if (polys->nverts >= 0xffff) refuse("the mesh has too many vertices; raise cell_size or narrow the bounds");
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = walk_flag;

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = settings.agent_height;
    params.walkableRadius = settings.agent_radius;
    params.walkableClimb = settings.max_climb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int data_size = 0;
    if (!dtCreateNavMeshData(&params, &data, &data_size)) refuse("Detour refused the baked polygons");

    auto impl = std::make_unique<Impl>();
    impl->mesh.reset(dtAllocNavMesh());
    if (!impl->mesh) {
        dtFree(data);
        refuse("out of memory for the mesh");
    }
    if (dtStatusFailed(impl->mesh->init(data, data_size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        refuse("Detour could not load the baked mesh");
    }
    impl->polygon_count = polys->npolys;
    impl->query.reset(dtAllocNavMeshQuery());
    // Room for a search across every polygon, so long paths are found whole.
    const int nodes = std::clamp(impl->polygon_count * 2, 2048, 65535);
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), nodes))) refuse("out of memory for path searches");
    return std::make_unique<NavMesh>(std::move(impl));
}

std::optional<NavPoint> NavMesh::nearest_point(const Vec3& position, const Vec3& half_extents) const {
    dtPolyRef ref = 0;
    Vec3 nearest = position;
    if (dtStatusFailed(impl_->query->findNearestPoly(detour(position), detour(half_extents), &impl_->filter, &ref, detour(nearest))) ||
        !ref)
        return std::nullopt;
    return NavPoint{nearest, ref};
}

int NavMesh::polygon_count() const { return impl_->polygon_count; }

std::vector<Vec3> NavMesh::polygon_edges() const {
    std::vector<Vec3> edges;
    const dtNavMesh& mesh = *impl_->mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            for (int j = 0; j < poly.vertCount; ++j) {
                // An inner edge is shared by two polygons: the one with the lower index draws it.
                const unsigned short neighbour = poly.neis[j];
                if (neighbour != 0 && !(neighbour & DT_EXT_LINK) && neighbour - 1 < p) continue;
                edges.push_back(from_detour(&tile->verts[poly.verts[j] * 3]));
                edges.push_back(from_detour(&tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3]));
            }
        }
    }
    return edges;
}

} // namespace engine

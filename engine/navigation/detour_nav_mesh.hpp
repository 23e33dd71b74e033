// Backend header of the navigation code: the Detour objects behind NavMesh. Only the
// navigation sources include it; game code sees NavMesh alone.
#pragma once

#include "engine/navigation/nav_mesh.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

namespace engine {

struct DetourNavMeshDeleter {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct DetourQueryDeleter {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

struct NavMesh::Impl {
    std::unique_ptr<dtNavMesh, DetourNavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, DetourQueryDeleter> query;
    dtQueryFilter filter;
    int polygon_count = 0;
};

inline const float* detour(const Vec3& v) { return &v.x; }
inline float* detour(Vec3& v) { return &v.x; }
inline Vec3 from_detour(const float* v) { return {v[0], v[1], v[2]}; }

} // namespace engine

// Where marks go: the level's boxes that take them, the face a hit landed on or a ray meets,
// and a mark laid on that face and cut to its edges.
#pragma once

#include "window/render/decal_pool.hpp"
#include "window/render/draw_list.hpp"

#include <optional>
#include <span>
#include <vector>

namespace window {

// A box of the level as its model shows it: `collider` is the unit box stretched over the
// collider (where shots land), `shown` the faces drawn, which some models set a little inside it.
struct MarkSurface {
    engine::Mat4 collider{1};
    engine::Vec3 shown{1, 1, 1}; // share of the collider's size
};

// The ground, walls, buildings and crates of a draw list.
std::vector<MarkSurface> mark_surfaces(const std::vector<MeshInstance>& world);

struct SurfaceHit {
    std::size_t surface = 0;
    int axis = 0; // the face: the box's axis it is across and the side (+1 or -1)
    int side = 1;
    engine::Vec3 point{0, 0, 0};
    engine::Vec3 normal{0, 1, 0};
};

// The face `point` lies on, within `tolerance` metres of its collider, whose outward normal
// comes nearest `normal`; none when no face there faces that way.
std::optional<SurfaceHit> surface_at(std::span<const MarkSurface> surfaces, const engine::Vec3& point, const engine::Vec3& normal,
                                     float tolerance);

// The first shown face a ray from `from` along `direction` (of length 1) meets within `reach` metres.
std::optional<SurfaceHit> cast_onto(std::span<const MarkSurface> surfaces, const engine::Vec3& from, const engine::Vec3& direction,
                                    float reach);

// A mark of `radius` centred where `hit` is, on the shown face, cut to the face's edges; none
// when no part of it is on the face.
std::optional<Decal> decal_on(const MarkSurface& surface, const SurfaceHit& hit, DecalKind kind, float radius);

} // namespace window

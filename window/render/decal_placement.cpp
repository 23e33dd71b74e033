// Marks laid on the level's boxes.
#include "window/render/decal_placement.hpp"

#include <cmath>
#include <limits>

namespace window {

namespace {

using engine::Vec3;

// A box by its centre, unit axes and half sizes.
struct Frame {
    Vec3 center;
    Vec3 axes[3];
    Vec3 half;

    Vec3 local(const Vec3& world) const {
        const Vec3 d = world - center;
        return {glm::dot(d, axes[0]), glm::dot(d, axes[1]), glm::dot(d, axes[2])};
    }
};

Frame frame_of(const engine::Mat4& box, const Vec3& share) {
    Frame f;
    f.center = Vec3(box[3]);
    for (int i = 0; i < 3; ++i) {
        const Vec3 column(box[i]);
        const float length = glm::length(column);
        f.axes[i] = length > 0 ? column / length : Vec3(i == 0, i == 1, i == 2);
        f.half[i] = length * share[i] / 2;
    }
    return f;
}

// How much of its collider a model's faces fill: buildings stand a little inside theirs, a crate's
// panels sit between its frame.
Vec3 shown_share(MeshId mesh) {
    switch (mesh) {
    case MeshId::building:
        return {0.98f, 1, 0.98f};
    case MeshId::crate:
        return Vec3(0.92f);
    default:
        return Vec3(1);
    }
}

} // namespace

std::vector<MarkSurface> mark_surfaces(const std::vector<MeshInstance>& world) {
    std::vector<MarkSurface> surfaces;
    for (const MeshInstance& instance : world)
        if (instance.mesh == MeshId::ground || instance.mesh == MeshId::wall || instance.mesh == MeshId::building ||
            instance.mesh == MeshId::crate)
            surfaces.push_back({instance.model, shown_share(instance.mesh)});
    return surfaces;
}

std::optional<SurfaceHit> surface_at(std::span<const MarkSurface> surfaces, const Vec3& point, const Vec3& normal, float tolerance) {
    std::optional<SurfaceHit> best;
    float best_distance = std::numeric_limits<float>::infinity();
    for (std::size_t s = 0; s < surfaces.size(); ++s) {
        const Frame f = frame_of(surfaces[s].collider, Vec3(1));
        const Vec3 l = f.local(point);
        if (std::abs(l.x) > f.half.x + tolerance || std::abs(l.y) > f.half.y + tolerance || std::abs(l.z) > f.half.z + tolerance) continue;
        for (int axis = 0; axis < 3; ++axis)
            for (const int side : {-1, 1}) {
                const Vec3 outward = f.axes[axis] * static_cast<float>(side);
                if (glm::dot(outward, normal) < 0.7f) continue;
                const float distance = std::abs(l[axis] * static_cast<float>(side) - f.half[axis]);
                if (distance > tolerance || distance >= best_distance) continue;
                best_distance = distance;
                best = SurfaceHit{s, axis, side, point, outward};
            }
    }
    return best;
}

std::optional<SurfaceHit> cast_onto(std::span<const MarkSurface> surfaces, const Vec3& from, const Vec3& direction, float reach) {
    std::optional<SurfaceHit> best;
    float nearest = reach;
    for (std::size_t s = 0; s < surfaces.size(); ++s) {
        const Frame f = frame_of(surfaces[s].collider, surfaces[s].shown);
        const Vec3 o = f.local(from);
        const Vec3 d{glm::dot(direction, f.axes[0]), glm::dot(direction, f.axes[1]), glm::dot(direction, f.axes[2])};
        // The slabs of the box: the ray is inside all three between its last entry and first exit.
        float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
        int enter_axis = -1;
        bool misses = false;
        for (int axis = 0; axis < 3 && !misses; ++axis) {
            if (std::abs(d[axis]) < 1e-8f) {
                misses = std::abs(o[axis]) > f.half[axis];
                continue;
            }
            float t0 = (-f.half[axis] - o[axis]) / d[axis], t1 = (f.half[axis] - o[axis]) / d[axis];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                enter_axis = axis;
            }
            leave = std::min(leave, t1);
        }
        // Starting inside a box is no hit on it: the mark would be hidden within it.
        if (misses || enter_axis < 0 || enter < 0 || enter > leave || enter >= nearest) continue;
        nearest = enter;
        const int side = d[enter_axis] > 0 ? -1 : 1;
        best = SurfaceHit{s, enter_axis, side, from + direction * enter, f.axes[enter_axis] * static_cast<float>(side)};
    }
    return best;
}

std::optional<Decal> decal_on(const MarkSurface& surface, const SurfaceHit& hit, DecalKind kind, float radius) {
    const Frame f = frame_of(surface.collider, surface.shown);
    const int a = (hit.axis + 1) % 3, b = (hit.axis + 2) % 3;
    const Vec3 l = f.local(hit.point);
    Decal decal;
    decal.kind = kind;
    decal.radius = radius;
    decal.normal = f.axes[hit.axis] * static_cast<float>(hit.side);
    decal.axis_a = f.axes[a];
    decal.axis_b = f.axes[b];
    Vec3 on_face = l;
    on_face[hit.axis] = f.half[hit.axis] * static_cast<float>(hit.side);
    decal.center = f.center + f.axes[0] * on_face.x + f.axes[1] * on_face.y + f.axes[2] * on_face.z;
    decal.clip_low = {std::max(-radius, -f.half[a] - l[a]), std::max(-radius, -f.half[b] - l[b])};
    decal.clip_high = {std::min(radius, f.half[a] - l[a]), std::min(radius, f.half[b] - l[b])};
    if (decal.clip_low.x >= decal.clip_high.x || decal.clip_low.y >= decal.clip_high.y) return std::nullopt;
    return decal;
}

} // namespace window

// Marks from the effects and bodies the scene shows.
#include "window/render/decal_marks.hpp"

#include "window/render/hash.hpp"

#include <algorithm>
#include <cmath>

namespace window {

namespace {

using engine::Vec3;

constexpr Vec3 down{0, -1, 0};
// How far blood flies on to a wall behind a zombie, and how far below a hit the ground may be.
constexpr float spatter_reach = 2.5f;
constexpr float drip_reach = 3.0f;
// Where a shot struck lies on its face's collider, give or take this.
constexpr float hole_tolerance = 0.08f;
// A body lies still this long before its pool starts to spread.
constexpr double settle_seconds = 1.0;
constexpr double pool_spread_seconds = 4.0;
constexpr double splat_spread_seconds = 0.12;

// A number in 0..1 from where a mark is, so the same hit leaves the same mark in every run.
float scatter(const Vec3& position, int salt) {
    const auto cell = [](float v) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(v * 100))); };
    std::uint32_t h = lattice_hash(cell(position.x), cell(position.y), cell(position.z)) ^ static_cast<std::uint32_t>(salt) * 2654435761u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

float spread_of(const Decal& decal, double now) {
    const double seconds = decal.kind == DecalKind::blood_pool ? pool_spread_seconds
                           : decal.kind == DecalKind::blood    ? splat_spread_seconds
                                                               : 0;
    if (seconds <= 0) return 1;
    return static_cast<float>(std::sqrt(std::clamp((now - decal.born) / seconds, 0.02, 1.0)));
}

} // namespace

void DecalMarks::effect_seen(const void* system, double started_at, std::string_view effect, const Vec3& position, const Vec3& normal) {
    const auto [entry, first] = started_.try_emplace(system, started_at);
    if (!first && entry->second == started_at) return;
    entry->second = started_at;
    if (effect == "blood")
        pending_.push_back({Source::blood, position, normal});
    else if (effect == "sparks")
        pending_.push_back({Source::shot, position, normal});
    else if (effect == "explosion")
        pending_.push_back({Source::explosion, position, normal});
}

void DecalMarks::body_seen(const void* key, const Vec3& position, double now) {
    const auto [entry, first] = bodies_.try_emplace(key, Body{now});
    Body& body = entry->second;
    body.seen = true;
    if (body.marked || now - body.first_seen < settle_seconds) return;
    body.marked = true;
    pending_.push_back({Source::body, position, down});
}

void DecalMarks::begin(int scene_load) {
    if (scene_load == scene_load_) return;
    scene_load_ = scene_load;
    pool_.clear();
    started_.clear();
    bodies_.clear();
    pending_.clear();
}

void DecalMarks::finish(DrawList& out, double now) {
    std::erase_if(bodies_, [](const auto& entry) { return !entry.second.seen; });
    for (auto& [key, body] : bodies_)
        body.seen = false;
    if (!pending_.empty()) {
        const std::vector<MarkSurface> surfaces = mark_surfaces(out.world);
        for (const Pending& pending : pending_)
            place(pending, surfaces, now);
        pending_.clear();
    }
    pool_.update(now);
    out.decals = pool_.decals();
    for (Decal& decal : out.decals) {
        decal.opacity = pool_.opacity(decal, now);
        decal.spread = spread_of(decal, now);
    }
}

void DecalMarks::lay(std::span<const MarkSurface> surfaces, const std::optional<SurfaceHit>& hit, DecalKind kind, float radius, float seed,
                     double now) {
    if (!hit) return;
    std::optional<Decal> decal = decal_on(surfaces[hit->surface], *hit, kind, radius);
    if (!decal) return;
    decal->seed = seed;
    decal->turn = seed * glm::two_pi<float>();
    pool_.add(*decal, now);
}

void DecalMarks::place(const Pending& pending, std::span<const MarkSurface> surfaces, double now) {
    const Vec3& p = pending.position;
    const float r1 = scatter(p, 1), r2 = scatter(p, 2);
    switch (pending.source) {
    case Source::blood: {
        // Sprayed on through the body, away from the shot, and dripped on the ground just behind.
        const Vec3 away = -pending.normal;
        if (const auto wall = cast_onto(surfaces, p, away, spatter_reach); wall && std::abs(wall->normal.y) < 0.5f)
            lay(surfaces, wall, DecalKind::blood, 0.3f + 0.25f * r1, r1, now);
        const Vec3 level(away.x, 0, away.z);
        const Vec3 behind = glm::length(level) > 1e-3f ? p + glm::normalize(level) * 0.3f : p;
        lay(surfaces, cast_onto(surfaces, behind, down, drip_reach), DecalKind::blood, 0.2f + 0.15f * r2, r2, now);
        break;
    }
    case Source::shot:
        lay(surfaces, surface_at(surfaces, p, pending.normal, hole_tolerance), DecalKind::bullet_hole, 0.09f, r1, now);
        break;
    case Source::explosion:
        lay(surfaces, cast_onto(surfaces, p + Vec3(0, 0.5f, 0), down, 4), DecalKind::scorch, 1.8f + 0.6f * r1, r1, now);
        break;
    case Source::body:
        lay(surfaces, cast_onto(surfaces, p + Vec3(0, 0.4f, 0), down, 3), DecalKind::blood_pool, 0.7f + 0.3f * r1, r1, now);
        break;
    }
}

} // namespace window

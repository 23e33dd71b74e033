// What leaves marks on the level, as the scene shows it: blood sprayed by a hit stains the wall
// behind and the ground below, a shot into the level leaves a hole, an explosion a scorch, and a
// body that has lain still a moment a pool. Drawing only: the game never learns of them.
#pragma once

#include "window/render/decal_placement.hpp"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace window {

class DecalMarks {
public:
    static constexpr std::size_t pool_size = 120;

    // Called before a frame's scene is read; a new scene (`scene_load` changed) starts clean.
    void begin(int scene_load);
    // An effect seen playing, by the system that plays it and when it started: the first sight
    // of each start may leave a mark. `normal` is the way the struck surface faces.
    void effect_seen(const void* system, double started_at, std::string_view effect, const engine::Vec3& position,
                     const engine::Vec3& normal);
    // A body seen lying this frame; `key` tells one body from another.
    void body_seen(const void* key, const engine::Vec3& position, double now);
    // Lays what was seen onto the level's surfaces in `out.world` and gives `out` the marks to draw.
    void finish(DrawList& out, double now);

private:
    enum class Source { blood, shot, explosion, body };
    struct Pending {
        Source source;
        engine::Vec3 position;
        engine::Vec3 normal;
    };
    struct Body {
        double first_seen = 0;
        bool marked = false;
        bool seen = false;
    };
    void place(const Pending& pending, std::span<const MarkSurface> surfaces, double now);
    void lay(std::span<const MarkSurface> surfaces, const std::optional<SurfaceHit>& hit, DecalKind kind, float radius, float seed,
             double now);

    DecalPool pool_{pool_size};
    std::unordered_map<const void*, double> started_;
    std::unordered_map<const void*, Body> bodies_;
    std::vector<Pending> pending_;
    int scene_load_ = -1;
};

} // namespace window

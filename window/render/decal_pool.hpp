// Marks that stay on the level (blood, bullet holes, scorches): a bounded pool in which the
// oldest marks fade out first to make room for new ones.
#pragma once

#include "engine/math.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace window {

enum class DecalKind { blood = 0, blood_pool = 1, bullet_hole = 2, scorch = 3 };

struct Decal {
    DecalKind kind = DecalKind::blood;
    engine::Vec3 center{0, 0, 0}; // on the face it marks
    engine::Vec3 normal{0, 1, 0}; // out of that face
    engine::Vec3 axis_a{1, 0, 0}; // the face's two directions, along its edges
    engine::Vec3 axis_b{0, 0, 1};
    float radius = 0.5f; // of the whole mark, metres
    // The part of the mark's square that lies on its face, in metres from `center` along the axes.
    engine::Vec2 clip_low{-0.5f, -0.5f};
    engine::Vec2 clip_high{0.5f, 0.5f};
    float turn = 0; // radians its pattern is turned, so no two marks look alike
    float seed = 0; // picks its ragged outline
    double born = 0;
    double fading_since = std::numeric_limits<double>::infinity();
    // As drawn this frame: 1 to 0 as it fades, and how far a spreading pool has spread.
    float opacity = 1;
    float spread = 1;
};

class DecalPool {
public:
    // At most `capacity` marks; the oldest start to fade when the pool is nearly full.
    explicit DecalPool(std::size_t capacity, double fade_seconds = 2.0);

    void add(Decal decal, double now);
    // Lets faded marks go.
    void update(double now);
    void clear() { decals_.clear(); }

    // Oldest first.
    const std::vector<Decal>& decals() const { return decals_; }
    // 1 until a mark starts to fade, then down to 0 over the fade.
    float opacity(const Decal& decal, double now) const;

private:
    std::size_t capacity_;
    std::size_t fading_room_;
    double fade_seconds_;
    std::vector<Decal> decals_;
};

} // namespace window

// Coloured line segments in world space that the developer overlay draws over the scene:
// collider outlines, triggers, the last shots, the navigation mesh and the agents' paths.
#pragma once

#include "engine/math.hpp"

#include <vector>

namespace engine {
class Application;
struct ColliderShape;
} // namespace engine

namespace window {

struct LineVertex {
    engine::Vec3 position;
    engine::Vec4 colour;
};

class DebugLines {
public:
    void add(const engine::Vec3& from, const engine::Vec3& to, const engine::Vec4& colour) {
        vertices_.push_back({from, colour});
        vertices_.push_back({to, colour});
    }
    void clear() { vertices_.clear(); }
    // Two a segment.
    const std::vector<LineVertex>& vertices() const { return vertices_; }
    std::size_t segment_count() const { return vertices_.size() / 2; }

private:
    std::vector<LineVertex> vertices_;
};

namespace debug_colours {
inline constexpr engine::Vec4 solid{0.2f, 1.0f, 0.3f, 1};
inline constexpr engine::Vec4 trigger{1.0f, 0.75f, 0.1f, 1};
inline constexpr engine::Vec4 shot_hit{1.0f, 0.2f, 0.2f, 1};
inline constexpr engine::Vec4 shot_missed{0.85f, 0.85f, 0.85f, 1};
inline constexpr engine::Vec4 nav_mesh{0.2f, 0.8f, 1.0f, 1};
inline constexpr engine::Vec4 agent_path{1.0f, 0.3f, 1.0f, 1};
} // namespace debug_colours

// Where a collider is as the physics world builds it: its object's world position and rotation
// place the shape, and the scale (each local scale up to the root, multiplied) sizes it.
struct ColliderPlace {
    engine::Vec3 position{0, 0, 0};
    engine::Quat rotation{1, 0, 0, 0};
    engine::Vec3 scale{1, 1, 1};
};

// The outline of a collider's shape at `place`, sized as the physics world sizes it: a sphere's
// radius by the largest scale, a capsule's by the larger across its axis, so a stretched ball is
// drawn as the ball it collides as.
void add_collider_outline(DebugLines& lines, const engine::ColliderShape& shape, const ColliderPlace& place, const engine::Vec4& colour);

// Every collider in the physics world, solid ones and triggers in their colours.
void gather_colliders(engine::Application& app, DebugLines& lines);
// The player's last ray shots, to where they hit or to the end of their range.
void gather_shots(engine::Application& app, DebugLines& lines);
// Every navigation mesh's polygon edges, and each agent's path ahead: where it stands, then
// the corners it steers for.
void gather_navigation(engine::Application& app, DebugLines& lines);

} // namespace window

// Map space: turning world points onto the map, holding them inside its view, and outlines.
#include "kit/map_picture.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Prepares shapes and points for the map in two stages. Footprint reduces world points to a convex
// outline in x/z, using the sign of this cross product to tell left turns (positive) from right
// ones. A MapView then turns positions into map space, where areas are cut at the view's sides and
// single points are held at its edge. Clipping cuts against one side after another and counts on
// the outline being convex.
float cross(engine::Vec2 o, engine::Vec2 a, engine::Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// One side of the view as a half plane: the points p with dot(p, normal) <= limit.
std::vector<engine::Vec2> keep_inside(const std::vector<engine::Vec2>& outline, engine::Vec2 normal, float limit) {
    std::vector<engine::Vec2> kept;
    if (outline.empty()) return kept;
    kept.reserve(outline.size() + 1);
    // Starting from the last corner includes the closing edge in the cut; the empty test above
    // makes back() valid.
    engine::Vec2 previous = outline.back();
    float previous_side = glm::dot(previous, normal) - limit;
    for (const engine::Vec2& current : outline) {
        const float side = glm::dot(current, normal) - limit;
        // The edge crosses the limit here, so the two sides differ and the divisor is not zero.
        // Going from -1 to 3 gives -1 / -4 = 0.25, a quarter of the way along the edge.
        if ((side <= 0) != (previous_side <= 0)) kept.push_back(previous + (current - previous) * (previous_side / (previous_side - side)));
        if (side <= 0) kept.push_back(current);
        previous = current;
        previous_side = side;
    }
    return kept;
}

} // namespace

// Right is up turned a quarter clockwise: up (0, 1) gives right (1, 0).
MapView::MapView(const engine::Vec3& centre, engine::Vec2 up, engine::Vec2 half_extent)
    : centre_(centre), up_(up), right_(up.y, -up.x), half_extent_(half_extent) {}

bool MapView::inside(engine::Vec2 p) const { return std::abs(p.x) <= half_extent_.x && std::abs(p.y) <= half_extent_.y; }

MapPoint MapView::pin(engine::Vec2 p) const {
    if (inside(p)) return {p, false};
    // The smaller factor belongs to the side hit first. With half extents of 10 and p at (20, 5)
    // the factors are 0.5 and 2, giving (10, 2.5). A zero coordinate yields infinity and so never
    // limits.
    const float along_x = p.x != 0 ? half_extent_.x / std::abs(p.x) : INFINITY;
    const float along_y = p.y != 0 ? half_extent_.y / std::abs(p.y) : INFINITY;
    return {p * std::min(along_x, along_y), true};
}

std::vector<engine::Vec2> MapView::clip(const std::vector<engine::Vec2>& outline) const {
    std::vector<engine::Vec2> kept = keep_inside(outline, {1, 0}, half_extent_.x);
    kept = keep_inside(kept, {-1, 0}, half_extent_.x);
    kept = keep_inside(kept, {0, 1}, half_extent_.y);
    kept = keep_inside(kept, {0, -1}, half_extent_.y);
    // One or two corners enclose no area, as when an outline merely touches the view.
    if (kept.size() < 3) kept.clear();
    return kept;
}

engine::Vec2 map_up(MapOrientation orientation, const engine::Vec3& facing, engine::Vec2 fallback) {
    if (orientation == MapOrientation::north_up) return {0, 1};
    const engine::Vec2 flat(facing.x, facing.z);
    const float length = glm::length(flat);
    // Looking straight up or down says nothing about where the player is headed.
    if (length < 1e-3f) return fallback;
    return flat / length;
}

std::vector<engine::Vec2> footprint(const std::vector<engine::Vec3>& points) {
    std::vector<engine::Vec2> flat;
    flat.reserve(points.size());
    for (const engine::Vec3& p : points)
        flat.emplace_back(p.x, p.z);
    // Sorting puts equal points side by side, which unique needs, and gives the hull passes their
    // left-to-right order.
    std::sort(flat.begin(), flat.end(), [](engine::Vec2 a, engine::Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    flat.erase(std::unique(flat.begin(), flat.end()), flat.end());
    if (flat.size() < 3) return {};
    // Andrew's monotone chain: the lower hull left to right, then the upper one back.
    std::vector<engine::Vec2> hull(2 * flat.size());
    std::size_t k = 0;
    for (const engine::Vec2& p : flat) {
        // Drops the last corner unless it makes a left turn; the small tolerance also removes
        // nearly straight ones.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 1e-6f)
            --k;
        hull[k++] = p;
    }
    // Keeps the upper pass from removing corners of the finished lower hull.
    const std::size_t lower = k + 1;
    for (auto it = flat.rbegin() + 1; it != flat.rend(); ++it) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], *it) <= 1e-6f)
            --k;
        hull[k++] = *it;
    }
    // The upper pass ends on the starting point again, so the last entry is a duplicate.
    hull.resize(k - 1);
    if (hull.size() < 3) return {};
    return hull;
}

} // namespace kit

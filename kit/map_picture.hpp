// What the minimap shows, in map space: metres from the map's centre (its target), x to the
// map's right and y up it, turned so that up is the target's heading or north (world +z).
#pragma once

#include "engine/math.hpp"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

enum class MapOrientation { player_up, north_up };
// The player's choice, saved in the store: not 0 keeps the map north-up, 0 turns it with the player.
inline constexpr std::string_view map_north_up_setting = "settings_minimap_north_up";

// The objectives a map marker can stand for.
enum class MapSymbol { hostage, exit, bomb, defence };
constexpr std::array<std::pair<MapSymbol, std::string_view>, 4> enum_names(MapSymbol) {
    return {{{MapSymbol::hostage, "hostage"}, {MapSymbol::exit, "exit"}, {MapSymbol::bomb, "bomb"}, {MapSymbol::defence, "defence"}}};
}

// In drawing order: streets under buildings under the low obstacles.
enum class MapAreaKind { street, building, obstacle };

// A piece of the level seen from above: a convex outline, counter-clockwise in world x/z (or
// in map space, once on a picture).
struct MapArea {
    MapAreaKind kind = MapAreaKind::street;
    std::vector<engine::Vec2> outline;
};

// A point on the map; one beyond the view is held at the view's edge, in its direction.
struct MapPoint {
    engine::Vec2 position{0, 0};
    bool pinned = false;
};

struct MapZone {
    MapSymbol symbol = MapSymbol::exit;
    MapPoint point;
};

struct MapPicture {
    // The view: everything drawn has |x| <= half_extent.x and |y| <= half_extent.y.
    engine::Vec2 half_extent{0, 0};
    std::vector<MapArea> areas; // clipped to the view
    bool has_target = false;    // the arrow at the centre
    engine::Vec2 heading{0, 1}; // unit: where the target faces
    engine::Vec2 north{0, 1};   // unit: where world +z lies
    MapOrientation orientation = MapOrientation::player_up;
    std::vector<MapPoint> zombies;
    std::vector<MapZone> zones;
};

// World space to map space around a centre.
class MapView {
public:
    // `up` is the world x/z direction that points up the map (a unit vector).
    MapView(const engine::Vec3& centre, engine::Vec2 up, engine::Vec2 half_extent);

    engine::Vec2 point(const engine::Vec3& world) const { return direction(world - centre_); }
    engine::Vec2 point(engine::Vec2 world_xz) const { return turn(world_xz - engine::Vec2(centre_.x, centre_.z)); }
    engine::Vec2 direction(const engine::Vec3& world) const { return turn({world.x, world.z}); }
    engine::Vec2 half_extent() const { return half_extent_; }
    bool inside(engine::Vec2 map_point) const;
    // Held on the view's edge along the ray from the centre when it lies beyond it.
    MapPoint pin(engine::Vec2 map_point) const;
    // The part of a convex outline inside the view (empty when none is).
    std::vector<engine::Vec2> clip(const std::vector<engine::Vec2>& map_outline) const;

private:
    engine::Vec2 turn(engine::Vec2 xz) const { return {xz.x * right_.x + xz.y * right_.y, xz.x * up_.x + xz.y * up_.y}; }

    engine::Vec3 centre_;
    engine::Vec2 up_;    // world x/z of the map's up
    engine::Vec2 right_; // world x/z of the map's right
    engine::Vec2 half_extent_;
};

// The world x/z direction a map's up points to: the facing for a player-up map (`fallback`
// when the facing has no horizontal part), north for a north-up one.
engine::Vec2 map_up(MapOrientation orientation, const engine::Vec3& facing, engine::Vec2 fallback);

// The outline of points seen from above: their convex hull in x/z, counter-clockwise.
std::vector<engine::Vec2> footprint(const std::vector<engine::Vec3>& points);

} // namespace kit

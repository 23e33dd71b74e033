// The minimap kit's map system: while switched on, it draws the map around its target (the
// level's streets and buildings, the zombies near it and the objectives) into a picture in
// map space that the screen paints into the map's box.
#pragma once

#include "engine/object.hpp"
#include "kit/map_picture.hpp"

#include <string_view>
#include <vector>

namespace engine {
class NavMeshBuilder;
}

namespace kit {

class MapSystem : public engine::Component {
public:
    static constexpr std::string_view type_name = "MapSystem";
    static void describe(engine::ClassBuilder<MapSystem>& c);

    // Obstacles at least this tall are drawn as buildings.
    static constexpr float building_height = 2.5f;

    engine::ObjectRef target; // what the map centres on, usually the player
    float zoom = 1.0f;
    float range = 25.0f;        // metres from the target to the nearer edge of the map, at zoom 1
    float zombieRadius = 25.0f; // metres: zombies farther from the target are not shown

    void on_enable() override;
    void update() override;

    MapOrientation orientation() const { return orientation_; }
    // As of the last frame step.
    const MapPicture& picture() const { return picture_; }
    // The level's static geometry in world x/z, gathered when its navigation meshes change.
    const std::vector<MapArea>& level_areas() const { return areas_; }
    int geometry_gatherings() const { return gatherings_; }

private:
    void gather_level_geometry();
    engine::Vec2 half_extent() const;
    void draw();

    MapOrientation orientation_ = MapOrientation::player_up;
    std::vector<const engine::NavMeshBuilder*> gathered_from_;
    std::vector<MapArea> areas_;
    int gatherings_ = 0;
    engine::Vec2 last_facing_{0, 1};
    MapPicture picture_;
};

} // namespace kit

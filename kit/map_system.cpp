// The map system's frame: the level's outlines once per level, then each frame the view
// around the target with the zombies and objectives on it.
#include "kit/map_system.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"
#include "engine/navigation/navigation_geometry_source.hpp"
#include "engine/navigation/navigation_registry.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/ui_layout.hpp"
#include "kit/map_marker.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_registry.hpp"

#include <algorithm>

namespace kit {

void MapSystem::describe(engine::ClassBuilder<MapSystem>& c) {
    c.field("target", &MapSystem::target)
        .field("zoom", &MapSystem::zoom)
        .field("range", &MapSystem::range)
        .field("zombieRadius", &MapSystem::zombieRadius);
}

namespace {

// Rebuilds the map picture on enabling and on each update. The level's outlines are kept in world
// space and gathered by walking the object tree under each navigation mesh, but only when the list
// of meshes differs from the last one used. Drawing then passes these outlines, the zombies and
// the markers through a view centred on the target. The outlines and the last facing carry over
// between frames, while the picture starts empty each time.
void collect_areas(const engine::Object& object, std::vector<MapArea>& out) {
    // Returning before the children are visited leaves out the whole subtree.
    if (!object.active_in_hierarchy() || object.destroy_requested()) return;
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        const auto* source = dynamic_cast<const engine::NavigationGeometrySource*>(component.get());
        if (!source) continue;
        engine::NavigationTriangles triangles;
        source->append_navigation_triangles(triangles);
        std::vector<engine::Vec2> outline = footprint(triangles.vertices);
        // Fewer than three distinct points, or a sheer wall seen as a line, give no area. Past
        // this test there are vertices, so low and high can be dereferenced.
        if (outline.empty()) continue;
        // A single walkable entry makes the whole piece a street, whatever its height.
        const bool walkable = std::find(triangles.walkable.begin(), triangles.walkable.end(), true) != triangles.walkable.end();
        const auto [low, high] = std::minmax_element(triangles.vertices.begin(), triangles.vertices.end(),
                                                     [](const engine::Vec3& a, const engine::Vec3& b) { return a.y < b.y; });
        const MapAreaKind kind = walkable                                         ? MapAreaKind::street
                                 : high->y - low->y >= MapSystem::building_height ? MapAreaKind::building
                                                                                  : MapAreaKind::obstacle;
        out.push_back({kind, std::move(outline)});
    }
    for (const engine::Object* child : object.children())
        collect_areas(*child, out);
}

} // namespace

void MapSystem::on_enable() {
    // The stored setting is read here, not in update or draw.
    orientation_ = app().store().get_int(map_north_up_setting, 0) != 0 ? MapOrientation::north_up : MapOrientation::player_up;
    draw();
}

void MapSystem::update() { draw(); }

// The level's navigation meshes are its static geometry; they change when a level is
// switched on or off, which is the only time the outlines are gathered again.
void MapSystem::gather_level_geometry() {
    const auto& meshes = engine::NavigationRegistry::of(app()).meshes();
    // Compares the mesh pointers and their order, so geometry that moves under an unchanged list
    // keeps its old outlines.
    if (std::equal(meshes.begin(), meshes.end(), gathered_from_.begin(), gathered_from_.end())) return;
    gathered_from_.assign(meshes.begin(), meshes.end());
    areas_.clear();
    for (const engine::NavMeshBuilder* mesh : meshes)
        collect_areas(mesh->object(), areas_);
    // The enum's order is the drawing order; a stable sort keeps the gathering order within a
    // kind.
    std::stable_sort(areas_.begin(), areas_.end(), [](const MapArea& a, const MapArea& b) { return a.kind < b.kind; });
    ++gatherings_;
}

// The view keeps the shape of the map's box, `range` metres to its nearer edge.
engine::Vec2 MapSystem::half_extent() const {
    // A range of 40 at zoom 2 shows 20 metres; the floor of 0.01 keeps a zero zoom from dividing
    // by zero.
    const float metres = range / std::max(zoom, 0.01f);
    const engine::LayoutBox box = engine::layout_box(object(), engine::canvas_reference_width, engine::canvas_reference_height);
    // A box without size has no usable aspect, so the view falls back to a square.
    if (box.width() <= 0 || box.height() <= 0) return {metres, metres};
    const float aspect = box.width() / box.height();
    // With 20 metres, a box of 200 by 100 gives (40, 20) and one of 100 by 200 gives (20, 40).
    return aspect >= 1 ? engine::Vec2(metres * aspect, metres) : engine::Vec2(metres, metres / aspect);
}

void MapSystem::draw() {
    gather_level_geometry();
    // Clearing first means that the early return below leaves no areas, zombies or zones from the
    // previous frame.
    picture_ = {};
    picture_.half_extent = half_extent();
    picture_.orientation = orientation_;
    const engine::Object* centre_object = target.get();
    if (!centre_object || !centre_object->active_in_hierarchy()) return;

    const engine::Transform& centre = centre_object->transform();
    // The facing is worked out as for a player-up map in both orientations, because the heading
    // needs it on a north-up map too. A target looking straight up or down keeps its last facing.
    const engine::Vec2 facing = map_up(MapOrientation::player_up, centre.forward(), last_facing_);
    last_facing_ = facing;
    const MapView view(centre.position(), orientation_ == MapOrientation::north_up ? engine::Vec2(0, 1) : facing, picture_.half_extent);
    picture_.has_target = true;
    // On a player-up map the heading comes out as (0, 1) and north turns; on a north-up map it is
    // the other way round.
    picture_.heading = view.direction({facing.x, 0, facing.y});
    picture_.north = view.direction(engine::vec3_forward);

    for (const MapArea& area : areas_) {
        std::vector<engine::Vec2> outline;
        outline.reserve(area.outline.size());
        for (const engine::Vec2& corner : area.outline)
            outline.push_back(view.point(corner));
        // Clipping follows the change to map space because the view's sides are aligned with the
        // map's axes, not the world's.
        outline = view.clip(outline);
        if (!outline.empty()) picture_.areas.push_back({area.kind, std::move(outline)});
    }

    const engine::Vec3 here = centre.position();
    for (const AI* zombie : NPCRegistry::of(app()).faction(faction_zombies)) {
        const engine::Vec3 at = zombie->object().transform().position();
        // Height is ignored, so a zombie on another floor counts by its horizontal distance. One
        // within the radius but beyond the view is pinned to the edge.
        if (glm::length(engine::Vec2(at.x - here.x, at.z - here.z)) > zombieRadius) continue;
        picture_.zombies.push_back(view.pin(view.point(at)));
    }
    // Markers have no distance limit: a far objective stays on the map's edge, in its direction.
    for (const MapMarker* marker : MapMarker::shown(app()))
        picture_.zones.push_back({marker->symbol, view.pin(view.point(marker->object().transform().position()))});
}

} // namespace kit

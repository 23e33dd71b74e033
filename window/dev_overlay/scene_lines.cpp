// What the physics and navigation views gather from the running scene, each frame the overlay is open.
#include "engine/application.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"
#include "engine/navigation/navigation_registry.hpp"
#include "engine/object.hpp"
#include "engine/physics/collider.hpp"
#include "kit/weapons/shot_trail.hpp"
#include "window/dev_overlay/debug_lines.hpp"

#include <optional>

namespace window {

namespace {

// As the physics world reads an object's pose (engine/physics/bullet_world.cpp, PoseReader).
ColliderPlace place_of(const engine::Object& object) {
    engine::Vec3 scale = object.transform().local_scale();
    for (const engine::Object* parent = object.parent(); parent; parent = parent->parent())
        scale *= parent->transform().local_scale();
    return {object.transform().position(), object.transform().rotation(), glm::abs(scale)};
}

void colliders_of(const engine::Object& object, DebugLines& lines) {
    if (!object.active_in_hierarchy()) return;
    std::optional<ColliderPlace> place;
    for (const auto& component : object.components()) {
        const auto* collider = dynamic_cast<const engine::Collider*>(component.get());
        if (!collider || !collider->in_physics_world()) continue;
        if (!place) place = place_of(object);
        add_collider_outline(lines, collider->shape(), *place, collider->is_trigger ? debug_colours::trigger : debug_colours::solid);
    }
    for (const engine::Object* child : object.children())
        colliders_of(*child, lines);
}

} // namespace

void gather_colliders(engine::Application& app, DebugLines& lines) {
    for (const engine::Object* root : app.world().roots())
        colliders_of(*root, lines);
}

void gather_shots(engine::Application& app, DebugLines& lines) {
    for (const kit::ShotTrail::Shot& shot : kit::ShotTrail::of(app).shots())
        lines.add(shot.from, shot.to, shot.hit ? debug_colours::shot_hit : debug_colours::shot_missed);
}

void gather_navigation(engine::Application& app, DebugLines& lines) {
    for (engine::NavMeshBuilder* builder : engine::NavigationRegistry::of(app).meshes()) {
        const engine::NavMesh* mesh = builder->mesh();
        if (!mesh) continue;
        const std::vector<engine::Vec3> edges = mesh->polygon_edges();
        for (std::size_t i = 0; i + 1 < edges.size(); i += 2)
            lines.add(edges[i], edges[i + 1], debug_colours::nav_mesh);
        for (const engine::NavMeshAgent* agent : builder->crowd().agents()) {
            engine::Vec3 from = agent->object().transform().position();
            for (const engine::Vec3& corner : agent->path_corners()) {
                lines.add(from, corner, debug_colours::agent_path);
                from = corner;
            }
        }
    }
}

} // namespace window

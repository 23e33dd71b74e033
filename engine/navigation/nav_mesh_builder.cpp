// Baking a level's navigation mesh and stepping its crowd.
#include "engine/navigation/nav_mesh_builder.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/navigation/navigation_geometry_source.hpp"
#include "engine/navigation/navigation_registry.hpp"

#include <algorithm>

namespace engine {

void NavMeshBuilder::describe(ClassBuilder<NavMeshBuilder>& c) {
    c.field("agent_radius", &NavMeshBuilder::agent_radius)
        .field("agent_height", &NavMeshBuilder::agent_height)
        .field("max_climb", &NavMeshBuilder::max_climb)
        .field("max_slope", &NavMeshBuilder::max_slope)
        .field("cell_size", &NavMeshBuilder::cell_size)
        .field("cell_height", &NavMeshBuilder::cell_height)
        .field("bounds_center", &NavMeshBuilder::bounds_center)
        .field("bounds_size", &NavMeshBuilder::bounds_size)
        .field("max_agents", &NavMeshBuilder::max_agents)
        .field("path_requests_per_frame", &NavMeshBuilder::path_requests_per_frame)
        .field("avoidance", &NavMeshBuilder::avoidance)
        .field("snap_distance", &NavMeshBuilder::snap_distance)
        .field("build_on_start", &NavMeshBuilder::build_on_start)
        .operation("build", &NavMeshBuilder::build)
        // Bakes before any other start step, so starts can already send agents off.
        .execution_order(-1000);
}

// Bakes the geometry under an object into a mesh, pairs it with a crowd and exchanges agents with
// the navigation registry. The registry calls adopt to give an agent a slot, and release or
// release_all to take it back, while update advances the crowd by the frame's time. registered_
// records whether the registry lists this mesh, so adding and removing stay paired across build,
// on_enable and on_disable. The crowd works on the mesh, so it has to be dropped first, and only
// after its agents were released.
NavMeshBuilder::NavMeshBuilder() = default;
NavMeshBuilder::~NavMeshBuilder() = default;

NavMeshSettings NavMeshBuilder::settings() const {
    NavMeshSettings s;
    s.agent_radius = agent_radius;
    s.agent_height = agent_height;
    s.max_climb = max_climb;
    s.max_slope = max_slope;
    s.cell_size = cell_size;
    s.cell_height = cell_height;
    // With a zero size the bounds keep their empty default, which makes the bake fit the geometry.
    if (bounds_size != Vec3(0, 0, 0)) {
        const Vec3 center = transform().position() + bounds_center;
        // abs keeps min below max for negative sizes: (10, 4, -6) gives half extents of (5, 2, 3).
        // The box follows the object's position but not its rotation or scale.
        const Vec3 half = glm::abs(bounds_size) * 0.5f;
        s.bounds_min = center - half;
        s.bounds_max = center + half;
    }
    return s;
}

void NavMeshBuilder::build() {
    // Mesh and crowd are both made before any member changes, so a throw here leaves the old pair
    // in use and registered.
    auto mesh = NavMesh::bake(collect_navigation_geometry(object()), settings());
    auto crowd = std::make_unique<NavCrowd>(*mesh, NavCrowdSettings{max_agents, agent_radius, avoidance, path_requests_per_frame});
    auto& registry = NavigationRegistry::of(app());
    if (registered_) {
        // Must run while the old crowd_ still exists, since it releases the agents from it and
        // puts them back to waiting.
        registry.remove_mesh(*this);
        registered_ = false;
    }
    // The old crowd goes before the mesh it was built on.
    crowd_ = std::move(crowd);
    mesh_ = std::move(mesh);
    // While switched off, the new mesh is just kept; on_enable registers it later.
    if (is_active_and_enabled()) {
        registered_ = true;
        registry.add_mesh(*this);
    }
}

int NavMeshBuilder::polygon_count() const { return mesh_ ? mesh_->polygon_count() : 0; }
int NavMeshBuilder::agent_count() const { return crowd_ ? crowd_->size() : 0; }

std::optional<NavPoint> NavMeshBuilder::snap(const Vec3& position) const {
    if (!mesh_) return std::nullopt;
    // The search box is at least agent_height tall each way: a snap_distance of 0.5 with a height
    // of 2 searches (0.5, 2, 0.5). The minimum of 0.01 keeps the box from collapsing at zero or
    // negative distances.
    const float reach = std::max(snap_distance, 0.01f);
    return mesh_->nearest_point(position, Vec3(reach, std::max(reach, agent_height), reach));
}

std::optional<Vec3> NavMeshBuilder::nearest_point(const Vec3& position) const {
    const auto point = snap(position);
    if (!point) return std::nullopt;
    return point->position;
}

void NavMeshBuilder::start() {
    // A build made before this step is kept, not baked a second time.
    if (build_on_start && !mesh_) build();
}

void NavMeshBuilder::update() {
    NavigationRegistry::of(app()).report_stranded();
    if (crowd_) crowd_->step(app().time().delta_time());
}

void NavMeshBuilder::on_enable() {
    // Before the first bake there is nothing to register; build does it itself then.
    if (!mesh_ || registered_) return;
    registered_ = true;
    NavigationRegistry::of(app()).add_mesh(*this);
}

void NavMeshBuilder::on_disable() {
    if (!registered_) return;
    registered_ = false;
    NavigationRegistry::of(app()).remove_mesh(*this);
}

void NavMeshBuilder::on_destroy() {
    // Unregistering releases the agents, which needs the crowd that the next line destroys.
    on_disable();
    crowd_.reset();
    mesh_.reset();
}

// Being off the mesh is tested before room in the crowd, so full is reported only for an agent
// that could stand here.
NavMeshBuilder::JoinResult NavMeshBuilder::adopt(NavMeshAgent& agent) {
    if (!crowd_) return JoinResult::off_mesh;
    const auto point = snap(agent.transform().position());
    if (!point) return JoinResult::off_mesh;
    if (crowd_->size() >= crowd_->capacity()) return JoinResult::full;
    const int slot = crowd_->add(agent, *point);
    if (slot < 0) return JoinResult::full;
    agent.attach(*this, slot);
    agent.transform().set_position(point->position);
    // An agent moving over from a rebaked or switched-off mesh keeps heading where it was going.
    if (agent.has_destination())
        if (const auto destination = snap(agent.destination())) crowd_->set_destination(slot, *destination);
    return JoinResult::joined;
}

void NavMeshBuilder::release(NavMeshAgent& agent) {
    // An agent held by another mesh has a slot number that means nothing in this crowd.
    if (agent.mesh_ != this) return;
    crowd_->remove(agent.slot_);
    agent.detach();
}

std::vector<NavMeshAgent*> NavMeshBuilder::release_all() {
    if (!crowd_) return {};
    auto agents = crowd_->agents();
    for (NavMeshAgent* agent : agents)
        release(*agent);
    return agents;
}

} // namespace engine

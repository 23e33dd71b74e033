// A level's navigation mesh, baked on start from the geometry sources under its object, and
// the crowd that moves the agents standing on it.
#pragma once

#include "engine/navigation/nav_crowd.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/object.hpp"

#include <memory>
#include <optional>

namespace engine {

class NavMeshAgent;

class NavMeshBuilder : public Component {
public:
    static constexpr std::string_view type_name = "NavMeshBuilder";
    static void describe(ClassBuilder<NavMeshBuilder>& c);

    float agent_radius = 0.5f;
    float agent_height = 2.0f;
    float max_climb = 0.4f;
    float max_slope = 45.0f; // degrees
    float cell_size = 0.2f;
    float cell_height = 0.1f;
    // An axis-aligned box around the object's position plus bounds_center; a zero size bakes
    // everything the sources give.
    Vec3 bounds_center{0, 0, 0};
    Vec3 bounds_size{0, 0, 0};
    // Room in the crowd; agents beyond it wait until one leaves. Read when the mesh is baked.
    int max_agents = 256;
    int path_requests_per_frame = 16;
    AvoidanceQuality avoidance = AvoidanceQuality::medium;
    // How far a destination or a joining agent may be from the mesh to be snapped onto it.
    float snap_distance = 2.0f;
    bool build_on_start = true;

    NavMeshBuilder();
    ~NavMeshBuilder() override;

    // Bakes the mesh afresh from the sources under this object; agents on the old mesh move
    // over. Throws with what to change when nothing walkable comes out (the old mesh stays).
    void build();
    bool is_built() const { return mesh_ != nullptr; }
    int polygon_count() const;
    int agent_count() const;
    // The nearest point of the mesh within snap_distance of `position`.
    std::optional<Vec3> nearest_point(const Vec3& position) const;

    void start() override;
    void update() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    // The agents' side of the mesh, used by NavMeshAgent and the navigation registry.
    enum class JoinResult { joined, off_mesh, full };
    JoinResult adopt(NavMeshAgent& agent);
    void release(NavMeshAgent& agent);
    std::vector<NavMeshAgent*> release_all();
    std::optional<NavPoint> snap(const Vec3& position) const;
    NavCrowd& crowd() { return *crowd_; }
    // The baked mesh, nullptr before the first build.
    const NavMesh* mesh() const { return mesh_.get(); }

private:
    NavMeshSettings settings() const;
    bool registered_ = false;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
};

} // namespace engine

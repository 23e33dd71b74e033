// An object that walks the navigation mesh to a destination, moved by its mesh's crowd.
//
// The crowd moves agents early in the frame step, so a destination set in a frame step is
// walked from the next frame on, and the positions that frame steps read are this frame's.
// Time scale 0 holds every agent. The object's position is the agent's feet on the mesh,
// which lies up to one cell_height above the floor it was baked from. Switching the agent
// off takes it out of the crowd and forgets its destination.
#pragma once

#include "engine/object.hpp"

#include <vector>

namespace engine {

class NavCrowd;
class NavMeshBuilder;

class NavMeshAgent : public Component {
public:
    static constexpr std::string_view type_name = "NavMeshAgent";
    static void describe(ClassBuilder<NavMeshAgent>& c);

    float speed = 3.5f;           // metres per second at most
    float angular_speed = 120.0f; // degrees per second of turning to face the way it walks; 0 leaves the rotation alone
    float acceleration = 8.0f;    // metres per second squared
    float stopping_distance = 0;  // it halts this far (along its path) from the destination
    float radius = 0.5f;
    float height = 2.0f;

    // Snaps `target` to the nearest point of the mesh within the mesh's snap_distance and
    // walks there. False, with the old destination kept, when the agent is not on a mesh
    // (disabled, or none built under it yet) or nothing of the mesh is near `target`.
    bool set_destination(const Vec3& target);
    // The snapped point last accepted.
    const Vec3& destination() const { return destination_; }
    bool has_destination() const { return has_destination_; }

    // Holds the agent where it stands, keeping its path; resume walks on.
    void stop();
    void resume();
    bool is_stopped() const { return stopped_; }

    // Moves the agent to the nearest mesh point of `position`, keeping its destination.
    // False, with nothing changed, when its mesh has no point near `position`; an agent not
    // on a mesh only has its object moved, and tries to join one there.
    bool warp(const Vec3& position);

    bool is_on_nav_mesh() const { return mesh_ != nullptr; }
    NavMeshBuilder* nav_mesh() const { return mesh_; }
    // The length of the path still to walk: straight-line while no path is planned, up to
    // the nearest reachable point when the destination cannot be reached, 0 without one.
    float remaining_distance() const;
    Vec3 velocity() const;
    // A planned path not yet walked to its end (true while stopped).
    bool has_path() const;
    // A destination waiting for its path search.
    bool path_pending() const;
    // The next corners of its path, nearest first; empty off a mesh.
    std::vector<Vec3> path_corners() const;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    friend class NavMeshBuilder;
    friend class NavCrowd;
    void attach(NavMeshBuilder& mesh, int slot);
    void detach();
    void follow_crowd(const Vec3& position, const Vec3& velocity, float seconds);

    NavMeshBuilder* mesh_ = nullptr;
    int slot_ = -1;
    Vec3 destination_{0, 0, 0};
    bool has_destination_ = false;
    bool stopped_ = false;
};

} // namespace engine

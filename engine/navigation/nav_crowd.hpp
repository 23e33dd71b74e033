// The crowd of agents on one navigation mesh: their paths, steering and avoidance, stepped once a frame.
#pragma once

#include "engine/math.hpp"
#include "engine/navigation/nav_mesh.hpp"

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class NavMeshAgent;

// How hard agents work at steering round each other; the cost per agent grows with it.
enum class AvoidanceQuality { none, low, medium, high };

constexpr std::array<std::pair<AvoidanceQuality, std::string_view>, 4> enum_names(AvoidanceQuality) {
    return {{{AvoidanceQuality::none, "none"},
             {AvoidanceQuality::low, "low"},
             {AvoidanceQuality::medium, "medium"},
             {AvoidanceQuality::high, "high"}}};
}

struct NavCrowdSettings {
    int max_agents = 256;
    float max_agent_radius = 0.5f;
    AvoidanceQuality avoidance = AvoidanceQuality::medium;
    // Whole path searches per step; agents beyond it keep walking their old path until their turn.
    int path_requests_per_frame = 16;
};

class NavCrowd {
public:
    NavCrowd(NavMesh& mesh, const NavCrowdSettings& settings);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    int capacity() const;
    int size() const;

    // The agent's slot, or -1 when the crowd is full.
    int add(NavMeshAgent& agent, const NavPoint& position);
    void remove(int slot);
    // Puts the agent down at `position`, to walk to its destination afresh; returns its new slot.
    int warp(int slot, const NavPoint& position);

    void set_destination(int slot, const NavPoint& destination);
    // Drops the agent's velocity to zero at once.
    void halt(int slot);

    Vec3 velocity(int slot) const;
    bool has_path(int slot) const;
    bool path_pending(int slot) const;
    float remaining_distance(int slot) const;
    // The next corners of the agent's path as the crowd steers along it, nearest first.
    std::vector<Vec3> corners(int slot) const;
    std::vector<NavMeshAgent*> agents() const;

    // Plans the paths that are due, moves every agent by `seconds` and writes their transforms.
    void step(float seconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine

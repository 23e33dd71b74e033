// The Detour crowd of one navigation mesh, with path searches spread over frames.
#include "engine/navigation/nav_crowd.hpp"

#include "engine/navigation/detour_nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourPathQueue.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// Polygons in one agent's corridor; Detour's crowd gives each corridor this room.
constexpr int max_path = 256;
// How close counts as being at the end of the path, on top of the stopping distance: about
// the mesh's own precision, and it spares the slow creep of Detour's last-metre slowdown.
constexpr float arrival_tolerance = 0.1f;
// Returned by corner_distance_to_end when the end of the path is not yet in sight. Callers compare
// against it, so it must stay larger than any real distance.
constexpr float infinite_distance = std::numeric_limits<float>::infinity();

struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

// Measures across the ground plane and ignores height, so an agent whose origin sits above or
// below its target can still arrive.
float flat_distance(const float* a, const float* b) { return dtVdist2D(a, b); }

// A moved destination is followed along the surface until it strays this far from where the
// last whole search aimed; then a new search is due. Far agents tolerate more.
float replan_drift(const float* agent, const Vec3& planned) { return std::max(1.0f, 0.25f * flat_distance(agent, detour(planned))); }

// Overwrites Detour's avoidance preset 0. Agents use that one because params_for leaves their
// preset index at zero. Higher quality samples more candidate velocities per agent.
void set_avoidance(dtCrowd& crowd, AvoidanceQuality quality) {
    dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
    params.velBias = 0.5f;
    params.adaptiveDivs = quality == AvoidanceQuality::high ? 7 : 5;
    params.adaptiveRings = quality == AvoidanceQuality::high ? 3 : 2;
    params.adaptiveDepth = quality == AvoidanceQuality::low ? 1 : quality == AvoidanceQuality::medium ? 2 : 3;
    crowd.setObstacleAvoidanceParams(0, &params);
}

// Path length left to the end of the corners Detour keeps, when the end is among them.
float corner_distance_to_end(const dtCrowdAgent& ag) {
    if (ag.ncorners == 0) return flat_distance(ag.npos, ag.corridor.getTarget());
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return infinite_distance;
    float d = flat_distance(ag.npos, &ag.cornerVerts[0]);
    for (int i = 1; i < ag.ncorners; ++i)
        d += flat_distance(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
    return d;
}

// Clears the actual, the adjusted and the desired velocity together, so that none of them carries
// old motion into the next crowd update.
void zero_velocity(dtCrowdAgent& ag) {
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    ag.desiredSpeed = 0;
}

} // namespace

struct NavCrowd::Impl {
    struct Member {
        NavMeshAgent* agent = nullptr;
        NavPoint destination;
        Vec3 planned_for{0, 0, 0}; // the destination of the last whole search
        bool has_destination = false;
        bool pending = false; // the destination is not yet in the corridor
        bool arrived = false;
        bool unreachable = false; // the last search ended short of the destination
    };

    // Keeps a reference to the mesh's Impl and hands its Detour mesh to the crowd, so the NavMesh
    // must outlive this object. Bad settings and failed allocation throw.
    Impl(NavMesh& mesh, const NavCrowdSettings& settings) : nav(mesh.impl()), requests_per_frame(settings.path_requests_per_frame) {
        if (settings.max_agents < 1) throw std::runtime_error("max_agents must be at least 1");
        if (requests_per_frame < 1) throw std::runtime_error("path_requests_per_frame must be at least 1");
        crowd.reset(dtAllocCrowd());
        if (!crowd || !crowd->init(settings.max_agents, std::max(settings.max_agent_radius, 0.1f), nav.mesh.get()))
            throw std::runtime_error("out of memory for a crowd of " + std::to_string(settings.max_agents) + " agents; lower max_agents");
        update_flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
        if (settings.avoidance != AvoidanceQuality::none) {
            update_flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            // Must come after init, which fills in the presets that set_avoidance copies and
            // adjusts.
            set_avoidance(*crowd, settings.avoidance);
        }
        // One member per Detour slot, so the same index addresses both arrays and capacity()
        // equals max_agents.
        members.resize(settings.max_agents);
        path.resize(max_path);
        straight.resize(max_path * 3);
    }

    // Translates the component's settings into Detour's and clamps negative values. A stopped
    // agent gets a top speed of 0 but keeps its path, so it can resume without a new search.
    dtCrowdAgentParams params_for(const NavMeshAgent& agent) const {
        dtCrowdAgentParams p{};
        p.radius = std::max(agent.radius, 0.0f);
        p.height = std::max(agent.height, 0.01f);
        p.maxAcceleration = std::max(agent.acceleration, 0.0f);
        p.maxSpeed = agent.is_stopped() ? 0.0f : std::max(agent.speed, 0.0f);
        // Both ranges grow with the radius: 0.5 gives 4 and 15. The floor of 0.1 keeps them at 0.8
        // and 3 for an agent of radius 0.
        p.collisionQueryRange = std::max(p.radius, 0.1f) * 8.0f;
        p.pathOptimizationRange = std::max(p.radius, 0.1f) * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = update_flags;
        return p;
    }

    dtCrowdAgent& agent_at(int slot) { return *crowd->getEditableAgent(slot); }
    const dtCrowdAgent& agent_at(int slot) const { return *crowd->getAgent(slot); }

    // Keeps a corridor whose destination moved a little by sliding its end along the surface.
    bool follow_moved_destination(Member& m, dtCrowdAgent& ag) {
        // Only a valid path that really ends on its target polygon can be adjusted; a partial one
        // needs a whole search.
        if (ag.targetState != DT_CROWDAGENT_TARGET_VALID || m.unreachable || ag.corridor.getLastPoly() != ag.targetRef) return false;
        // The allowed drift is a quarter of the agent's distance to the planned point, but at
        // least 1: 20 units away allows 5, 2 units away allows 1.
        if (flat_distance(detour(m.destination.position), detour(m.planned_for)) > replan_drift(ag.npos, m.planned_for)) return false;
        if (!ag.corridor.moveTargetPosition(detour(m.destination.position), nav.query.get(), &nav.filter)) return false;
        // The slide stops at walls and mesh edges. If it ends more than 0.01 short of the
        // destination, the corridor does not lead there and the caller must search.
        if (flat_distance(ag.corridor.getTarget(), detour(m.destination.position)) > 0.01f) return false;
        // Detour compares the corridor's last polygon with targetRef when it decides whether to
        // replan, so both target fields follow the moved end.
        ag.targetRef = ag.corridor.getLastPoly();
        dtVcopy(ag.targetPos, ag.corridor.getTarget());
        return true;
    }

    // One whole search from the agent to its destination, handed to Detour as a ready corridor.
    void plan(int slot, Member& m, dtCrowdAgent& ag) {
        m.pending = false;
        m.planned_for = m.destination.position;
        const dtPolyRef start = ag.corridor.getFirstPoly();
        const auto goal = static_cast<dtPolyRef>(m.destination.polygon);
        int count = 0;
        if (!start || ag.state != DT_CROWDAGENT_STATE_WALKING ||
            dtStatusFailed(
                nav.query->findPath(start, goal, ag.npos, detour(m.destination.position), &nav.filter, path.data(), &count, max_path)) ||
            count == 0) {
            crowd->resetMoveTarget(slot);
            m.unreachable = true;
            return;
        }
        Vec3 end = m.destination.position;
        m.unreachable = path[count - 1] != goal;
        if (m.unreachable) nav.query->closestPointOnPoly(path[count - 1], detour(m.destination.position), detour(end), nullptr);
        ag.corridor.setCorridor(detour(end), path.data(), count);
        ag.boundary.reset();
        ag.partial = m.unreachable;
        ag.targetRef = goal;
        dtVcopy(ag.targetPos, detour(m.destination.position));
        ag.targetPathqRef = DT_PATHQ_INVALID;
        ag.targetReplan = false;
        ag.targetReplanTime = 0;
        ag.targetState = DT_CROWDAGENT_TARGET_VALID;
    }

    // Runs at the start of each step, which picks up changes to the components and also undoes the
    // speed cap brake_for_arrival wrote in the previous step.
    void sync_parameters() {
        for (int s = 0; s < capacity(); ++s)
            if (members[s].agent) agent_at(s).params = params_for(*members[s].agent);
    }

    // Round-robin from where the last frame's budget ran out, so no agent waits for ever.
    void apply_destinations() {
        int budget = requests_per_frame;
        int first_unserved = -1;
        for (int k = 0; k < capacity(); ++k) {
            // With 4 slots all due for a search, a budget of 2 and the cursor at 0, slots 0 and 1
            // are served now and the cursor moves to 2 for the next step.
            const int s = (cursor + k) % capacity();
            Member& m = members[s];
            if (!m.agent || !m.pending) continue;
            dtCrowdAgent& ag = agent_at(s);
            // Sliding the end is cheap and costs no budget, so it is tried first. The loop also
            // goes on after the budget is spent, to let later agents use it.
            if (follow_moved_destination(m, ag)) {
                m.pending = false;
                continue;
            }
            if (budget == 0) {
                if (first_unserved < 0) first_unserved = s;
                continue;
            }
            --budget;
            plan(s, m, ag);
        }
        if (first_unserved >= 0) cursor = first_unserved;
    }

    // Caps the speed so the agent can brake to a halt at its stopping distance.
    void brake_for_arrival() {
        for (int s = 0; s < capacity(); ++s) {
            const Member& m = members[s];
            if (!m.agent || !m.has_destination || m.arrived) continue;
            dtCrowdAgent& ag = agent_at(s);
            if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) continue;
            // Infinity minus the stopping distance is still infinity, so the test below catches a
            // path whose end is out of sight.
            const float left = corner_distance_to_end(ag) - std::max(m.agent->stopping_distance, 0.0f);
            if (left == infinite_distance) continue;
            // The highest speed that can be braked to zero within `left` is sqrt(2 * acceleration
            // * left): acceleration 8 and 1 unit left allow a speed of 4. Inside the stopping
            // distance the cap is 0.
            ag.params.maxSpeed = std::min(ag.params.maxSpeed, std::sqrt(2.0f * ag.params.maxAcceleration * std::max(left, 0.0f)));
        }
    }

    // Ends the walk of agents close enough to the end of their path: a stopping distance of 1.5
    // settles at 1.6. The end of a partial path counts too, so an unreachable destination also
    // leads to arrival.
    void settle_arrivals() {
        for (int s = 0; s < capacity(); ++s) {
            Member& m = members[s];
            if (!m.agent || !m.has_destination || m.arrived) continue;
            dtCrowdAgent& ag = agent_at(s);
            if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) continue;
            if (corner_distance_to_end(ag) > std::max(m.agent->stopping_distance, 0.0f) + arrival_tolerance) continue;
            crowd->resetMoveTarget(s);
            zero_velocity(ag);
            m.arrived = true;
        }
    }

    int capacity() const { return static_cast<int>(members.size()); }

    NavMesh::Impl& nav;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    std::vector<Member> members; // by Detour's slot
    // Scratch space for plan, reused so that searches do not allocate.
    std::vector<dtPolyRef> path;
    // Scratch corners for remaining_distance, three floats each; the next call overwrites them.
    mutable std::vector<float> straight;
    int count = 0;
    // The slot apply_destinations looks at first.
    int cursor = 0;
    int requests_per_frame;
    unsigned char update_flags = 0;
};

NavCrowd::NavCrowd(NavMesh& mesh, const NavCrowdSettings& settings) : impl_(std::make_unique<Impl>(mesh, settings)) {}
NavCrowd::~NavCrowd() = default;

int NavCrowd::capacity() const { return impl_->capacity(); }
int NavCrowd::size() const { return impl_->count; }

// The crowd stores the agent's address without owning it, so the agent must be removed before it
// is destroyed. The slot may have been used before, hence the fresh Member.
int NavCrowd::add(NavMeshAgent& agent, const NavPoint& position) {
    const dtCrowdAgentParams params = impl_->params_for(agent);
    const int slot = impl_->crowd->addAgent(detour(position.position), &params);
    if (slot < 0) return -1;
    impl_->members[slot] = Impl::Member{};
    impl_->members[slot].agent = &agent;
    ++impl_->count;
    return slot;
}

void NavCrowd::remove(int slot) {
    // Invalid and empty slots are ignored, so removing twice does not upset the count.
    if (slot < 0 || slot >= capacity() || !impl_->members[slot].agent) return;
    impl_->crowd->removeAgent(slot);
    impl_->members[slot] = Impl::Member{};
    --impl_->count;
}

// Removes and adds the agent again, which drops its corridor and velocity. The slot must be
// occupied. Detour takes the first free slot, so an agent in slot 3 may land in slot 0, and the
// caller must use the returned one.
int NavCrowd::warp(int slot, const NavPoint& position) {
    Impl::Member kept = impl_->members[slot];
    remove(slot);
    const int moved = add(*kept.agent, position);
    if (moved < 0) return -1;
    Impl::Member& m = impl_->members[moved];
    // add has reset the member, so the saved destination is put back and marked pending for a
    // whole search from the new place.
    m = kept;
    m.pending = m.has_destination;
    m.arrived = false;
    m.unreachable = false;
    return moved;
}

void NavCrowd::set_destination(int slot, const NavPoint& destination) {
    Impl::Member& m = impl_->members[slot];
    const dtCrowdAgent& ag = impl_->agent_at(slot);
    const bool unchanged = m.has_destination && destination.polygon == m.destination.polygon &&
                           dtVdistSqr(detour(destination.position), detour(m.destination.position)) < 1e-8f;
    if (unchanged) return;
    // An agent that has arrived stays put while the destination stays within reach of where it stands.
    if (m.arrived) {
        const bool still_there =
            m.unreachable
                ? flat_distance(detour(destination.position), detour(m.planned_for)) <= replan_drift(ag.npos, m.planned_for)
                : flat_distance(ag.npos, detour(destination.position)) <= std::max(m.agent->stopping_distance, 0.0f) + arrival_tolerance;
        if (still_there) {
            m.destination = destination;
            return;
        }
    }
    m.destination = destination;
    m.has_destination = true;
    m.pending = true;
    m.arrived = false;
}

// Leaves the destination and path alone, so an agent that is not stopped speeds up again in the
// next step.
void NavCrowd::halt(int slot) { zero_velocity(impl_->agent_at(slot)); }

Vec3 NavCrowd::velocity(int slot) const { return from_detour(impl_->agent_at(slot).vel); }

// Can be true together with path_pending, while an agent walks its old path and waits for a new
// one.
bool NavCrowd::has_path(int slot) const {
    const Impl::Member& m = impl_->members[slot];
    return m.has_destination && !m.arrived && impl_->agent_at(slot).targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavCrowd::path_pending(int slot) const {
    const unsigned char state = impl_->agent_at(slot).targetState;
    return impl_->members[slot].pending || state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavCrowd::remaining_distance(int slot) const {
    const Impl::Member& m = impl_->members[slot];
    const dtCrowdAgent& ag = impl_->agent_at(slot);
    if (!m.has_destination) return 0;
    if (m.arrived || m.pending || ag.targetState != DT_CROWDAGENT_TARGET_VALID) return dtVdist(ag.npos, detour(m.destination.position));
    int points = 0;
    float* straight = impl_->straight.data();
    const float* end = ag.corridor.getTarget();
    impl_->nav.query->findStraightPath(ag.npos, end, ag.corridor.getPath(), ag.corridor.getPathCount(), straight, nullptr, nullptr, &points,
                                       max_path);
    if (points == 0) return dtVdist(ag.npos, end);
    float d = 0;
    for (int i = 1; i < points; ++i)
        d += dtVdist(&straight[(i - 1) * 3], &straight[i * 3]);
    return d + dtVdist(&straight[(points - 1) * 3], end);
}

std::vector<Vec3> NavCrowd::corners(int slot) const {
    const dtCrowdAgent& ag = impl_->agent_at(slot);
    std::vector<Vec3> points;
    for (int i = 0; i < ag.ncorners; ++i)
        points.push_back(from_detour(&ag.cornerVerts[i * 3]));
    return points;
}

std::vector<NavMeshAgent*> NavCrowd::agents() const {
    std::vector<NavMeshAgent*> out;
    for (const auto& m : impl_->members)
        if (m.agent) out.push_back(m.agent);
    return out;
}

void NavCrowd::step(float seconds) {
    // Written this way round so that NaN is rejected along with zero and negative times.
    if (!(seconds > 0)) return;
    // The order matters: parameters are refreshed before braking lowers the top speed, braking
    // uses the newly planned paths, and arrivals are judged on the positions after the update.
    impl_->sync_parameters();
    impl_->apply_destinations();
    impl_->brake_for_arrival();
    impl_->crowd->update(seconds, nullptr);
    impl_->settle_arrivals();
    for (int s = 0; s < capacity(); ++s) {
        const Impl::Member& m = impl_->members[s];
        if (!m.agent) continue;
        const dtCrowdAgent& ag = impl_->agent_at(s);
        // Comes after settle_arrivals, so an agent that has just arrived is given zero velocity.
        m.agent->follow_crowd(from_detour(ag.npos), from_detour(ag.vel), seconds);
    }
}

} // namespace engine

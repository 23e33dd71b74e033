// Matching agents with the navigation meshes they stand on.
#include "engine/navigation/navigation_registry.hpp"

#include "engine/application.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/navigation/nav_mesh_builder.hpp"

#include <algorithm>
#include <string>

namespace engine {

// Keeps the registered meshes and the agents that have none, and pairs them whenever either side
// changes. join and add_mesh try to place agents through each mesh's adopt, and those that no mesh
// takes stay in waiting_. Whatever may make room, such as an agent leaving or a mesh arriving,
// ends in offer_waiting. Between calls an agent on a mesh is not in waiting_. The lists hold plain
// pointers, so agents and meshes must leave before they are destroyed.
NavigationRegistry& NavigationRegistry::of(Application& app) { return app.class_wide<NavigationRegistry>(); }

void NavigationRegistry::add_mesh(NavMeshBuilder& mesh) {
    if (std::find(meshes_.begin(), meshes_.end(), &mesh) != meshes_.end()) return;
    meshes_.push_back(&mesh);
    offer_waiting();
}

void NavigationRegistry::remove_mesh(NavMeshBuilder& mesh) {
    const auto found = std::find(meshes_.begin(), meshes_.end(), &mesh);
    if (found == meshes_.end()) return;
    meshes_.erase(found);
    for (NavMeshAgent* agent : mesh.release_all())
        waiting_.push_back({agent, false});
    offer_waiting();
}

// Tries the meshes in the order they were added. The first full one is remembered, so that the
// warning can tell a lack of room from a bad position.
bool NavigationRegistry::place(NavMeshAgent& agent, bool warn) {
    NavMeshBuilder* full = nullptr;
    for (NavMeshBuilder* mesh : meshes_) {
        const auto result = mesh->adopt(agent);
        if (result == NavMeshBuilder::JoinResult::joined) return true;
        if (result == NavMeshBuilder::JoinResult::full && !full) full = mesh;
    }
    // With no mesh at all, waiting is normal and gets no warning.
    if (!warn || meshes_.empty()) return false;
    Log& log = agent.app().log();
    if (full)
        log.warning("the navigation mesh on \"" + full->object().path() + "\" is full (max_agents " + std::to_string(full->max_agents) +
                    "); the agent on \"" + agent.object().path() + "\" waits until another leaves");
    else
        log.warning("the navigation agent on \"" + agent.object().path() +
                    "\" stands farther than snap_distance from every navigation mesh; it waits until a mesh is baked under it or it is "
                    "warped onto one");
    return false;
}

void NavigationRegistry::join(NavMeshAgent& agent) {
    if (agent.is_on_nav_mesh()) return;
    if (std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.agent == &agent; })) return;
    // When meshes exist, place has just logged its warning, so the entry counts as warned; with
    // none it stays open for report_stranded.
    if (!place(agent, true)) waiting_.push_back({&agent, !meshes_.empty()});
}

void NavigationRegistry::leave(NavMeshAgent& agent) {
    if (NavMeshBuilder* mesh = agent.nav_mesh()) {
        mesh->release(agent);
        // The freed slot may be what a waiting agent needs.
        offer_waiting();
        return;
    }
    std::erase_if(waiting_, [&](const Waiting& w) { return w.agent == &agent; });
}

void NavigationRegistry::offer_waiting() {
    if (waiting_.empty() || meshes_.empty()) return;
    std::vector<Waiting> still_waiting;
    // Runs on every change, so it places silently; those left over keep their order and warned
    // flag.
    for (const Waiting& w : waiting_)
        if (!place(*w.agent, false)) still_waiting.push_back(w);
    waiting_ = std::move(still_waiting);
}

void NavigationRegistry::report_stranded() {
    // Also true for an empty list, which makes the call from each frame's update cheap.
    if (std::all_of(waiting_.begin(), waiting_.end(), [](const Waiting& w) { return w.warned; })) return;
    std::vector<Waiting> still_waiting;
    for (Waiting w : waiting_) {
        if (!w.warned) {
            w.warned = true;
            // This is a real attempt as well as a warning: an agent that fits now joins and drops
            // off the list.
            if (place(*w.agent, true)) continue;
        }
        still_waiting.push_back(w);
    }
    waiting_ = std::move(still_waiting);
}

} // namespace engine

// The navigation meshes of one run and the agents waiting for one, so that agents and meshes
// find each other whichever comes first.
#pragma once

#include <vector>

namespace engine {

class Application;
class NavMeshAgent;
class NavMeshBuilder;

class NavigationRegistry {
public:
    static NavigationRegistry& of(Application& app);

    // A baked, enabled mesh; waiting agents standing on it join it.
    void add_mesh(NavMeshBuilder& mesh);
    // Its agents go back to waiting.
    void remove_mesh(NavMeshBuilder& mesh);

    // The first mesh the agent stands on takes it; otherwise it waits, with a warning when
    // meshes exist, since then it is probably placed off them.
    void join(NavMeshAgent& agent);
    void leave(NavMeshAgent& agent);
    void offer_waiting();
    // Warns once about each agent still waiting once every mesh of the scene had its start.
    void report_stranded();

    const std::vector<NavMeshBuilder*>& meshes() const { return meshes_; }
    std::size_t waiting_count() const { return waiting_.size(); }

private:
    struct Waiting {
        NavMeshAgent* agent;
        bool warned;
    };
    bool place(NavMeshAgent& agent, bool warn);
    std::vector<NavMeshBuilder*> meshes_;
    std::vector<Waiting> waiting_;
};

} // namespace engine

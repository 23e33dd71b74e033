// A route walker that hands each waypoint to the navigation agent on its object, which
// walks there at the agent's own speed.
#pragma once

#include "engine/object.hpp"

#include <vector>

namespace engine {
class Application;
}

class pathFollower2 : public engine::Component {
public:
    static constexpr std::string_view type_name = "pathFollower2";
    static void describe(engine::ClassBuilder<pathFollower2>& c);
    static constexpr float start_speed = 0.5f;

    // Class-wide like pathFollower's, but the agent walks at its own speed, so nothing
    // moves by it: the agents keep walking after the mission completes.
    static float& speed(engine::Application& app);

    std::vector<engine::ObjectRef> path;
    float reachDistance = 0.5f;

    void start() override;
    void update() override;

private:
    int currentPoint = 0;
    bool is_gunshoot = false;
};

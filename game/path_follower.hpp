// A route walker whose speed is one value shared by every follower of the run; the first
// follower to see the mission complete stops them all.
#pragma once

#include "engine/object.hpp"

#include <vector>

namespace engine {
class Application;
}

class pathFollower : public engine::Component {
public:
    static constexpr std::string_view type_name = "pathFollower";
    static void describe(engine::ClassBuilder<pathFollower>& c);
    static constexpr float start_speed = 5.0f;

    // The class-wide speed of every follower.
    static float& speed(engine::Application& app);

    std::vector<engine::ObjectRef> path;
    float reachDistance = 0.5f;

    void start() override;
    void update() override;

private:
    int currentPoint = 0;
    bool is_gunshoot = false;
};

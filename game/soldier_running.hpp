// A zombie walking a closed loop of waypoints at its own speed until it dies.
#pragma once

#include "engine/object.hpp"

#include <vector>

class soldier_running : public engine::Component {
public:
    static constexpr std::string_view type_name = "soldier_running";
    static void describe(engine::ClassBuilder<soldier_running>& c);

    std::vector<engine::ObjectRef> path;
    // The zombie's death sets it to 0.
    float speed = 0;
    float reachDistance = 0.5f;

    void start() override;
    void update() override;

private:
    int currentPoint = 0;
    bool is_gunshoot = false;
};

// A character walking a closed loop of waypoints, always at walking pace.
#pragma once

#include "engine/object.hpp"

#include <vector>

class char_walk : public engine::Component {
public:
    static constexpr std::string_view type_name = "char_walk";
    static void describe(engine::ClassBuilder<char_walk>& c);
    static constexpr float walking_pace = 1.0f;

    std::vector<engine::ObjectRef> path;
    // Designers may set it, but the start step puts every walker at walking pace.
    float speed = walking_pace;
    float reachDistance = 0.5f;

    void start() override;
    void update() override;

private:
    bool is_chk = false;
    int currentPoint = 0;
    bool is_gunshoot = false;
};

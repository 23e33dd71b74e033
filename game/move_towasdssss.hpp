// Glides its object towards one target at a fixed pace, without turning, for as long as it lives.
#pragma once

#include "engine/object.hpp"

class move_towasdssss : public engine::Component {
public:
    static constexpr std::string_view type_name = "move_towasdssss";
    static void describe(engine::ClassBuilder<move_towasdssss>& c);

    engine::ObjectRef target;

    void update() override;

private:
    float speed = 2.0f;
};

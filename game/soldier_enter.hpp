// The defence zone: a zombie's body reaching it ends the mission at once, a failure unless
// the mission was already complete.
#pragma once

#include "engine/object.hpp"

class soldier_enter : public engine::Component {
public:
    static constexpr std::string_view type_name = "soldier_enter";
    static void describe(engine::ClassBuilder<soldier_enter>&) {}

    void on_trigger_enter(engine::Collider& other) override;
};

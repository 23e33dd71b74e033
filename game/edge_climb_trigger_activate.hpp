// A trigger that switches on another trigger when anything enters it.
#pragma once

#include "engine/object.hpp"

class EdgeClimbTriggerActivate : public engine::Component {
public:
    static constexpr std::string_view type_name = "EdgeClimbTriggerActivate";
    static void describe(engine::ClassBuilder<EdgeClimbTriggerActivate>& c);

    // The object whose box collider is switched on.
    engine::ObjectRef triggerToActivate;

    void on_trigger_enter(engine::Collider& other) override;
};

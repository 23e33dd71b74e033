// The hostage zone: the player walking in completes the mission once no zombie is left to kill.
#pragma once

#include "engine/object.hpp"

class hostage_save : public engine::Component {
public:
    static constexpr std::string_view type_name = "hostage_save";
    static void describe(engine::ClassBuilder<hostage_save>& c);
    static constexpr double load_delay = 2.0;

    void on_trigger_enter(engine::Collider& other) override;
    void LoadNextScene();
};

// The exit marker: the player reaching it with exactly no zombie left completes the mission,
// and the marker hides and stops reacting.
#pragma once

#include "engine/object.hpp"

class player_enter : public engine::Component {
public:
    static constexpr std::string_view type_name = "player_enter";
    static void describe(engine::ClassBuilder<player_enter>& c);
    static constexpr double load_delay = 3.0;

    void on_trigger_enter(engine::Collider& other) override;
    void LoadNextScene();
};

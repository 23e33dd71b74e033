// A hidden zombie that rises when the player comes near: its effect plays where it stands,
// physics takes its body over, and it shows a second later.
#pragma once

#include "engine/object.hpp"

class enemyactive : public engine::Component {
public:
    static constexpr std::string_view type_name = "enemyactive";
    static void describe(engine::ClassBuilder<enemyactive>& c);
    // Lower case, unlike the "Player" the objective zones wait for.
    static constexpr std::string_view rising_tag = "player";
    static constexpr double show_delay = 1.0;

    // The object carrying the effect's particle system.
    engine::ObjectRef act;

    void on_trigger_enter(engine::Collider& other) override;

private:
    engine::Routine<void> show_after_delay();
};

// Loads the level's ammunition into the player's gun when the mission starts.
#pragma once

#include "engine/object.hpp"
#include "game/level_handeling.hpp"

class Bullet_counter : public engine::Component {
public:
    static constexpr std::string_view type_name = "Bullet_counter";
    static void describe(engine::ClassBuilder<Bullet_counter>& c);
    static constexpr int magazine_size = 10;

    engine::ObjectRef gun;

    void start() override;
};

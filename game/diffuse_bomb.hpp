// The bomb zone: the player staying inside, with no zombie left to kill, fills the bar of
// "img_fill"; a full bar defuses the bomb and completes the mission. Anything leaving the
// zone starts the bar over.
#pragma once

#include "engine/object.hpp"

namespace engine {
class Image;
}

class diffuse_bomb : public engine::Component {
public:
    static constexpr std::string_view type_name = "diffuse_bomb";
    static void describe(engine::ClassBuilder<diffuse_bomb>& c);
    static constexpr float full_bar = 500;
    static constexpr double load_delay = 2.0;
    static constexpr std::string_view bar_name = "img_fill";

    void on_trigger_stay(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    void LoadNextScene();

private:
    engine::Image& bar() const;

    float counter = 0;
};

// A particle system: play, stop and whether it is playing; the renderer draws its particles.
#pragma once

#include "engine/object.hpp"

namespace engine {

class ParticleSystem : public Component {
public:
    static constexpr std::string_view type_name = "ParticleSystem";
    static void describe(ClassBuilder<ParticleSystem>& c);

    std::string effect; // which effect to draw: "blood", "sparks", "explosion", ...
    float duration = 1.0f;
    bool loop = false;
    bool play_on_awake = false;

    void on_enable() override;
    void play();
    void stop() { playing_ = false; }
    bool is_playing() const;
    double started_at() const { return started_at_; }

private:
    bool playing_ = false;
    double started_at_ = 0;
};

} // namespace engine

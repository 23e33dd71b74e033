// A one-time sound at a point of the world, with its own spatial settings, for sounds whose
// source goes away while they play (a dying zombie, a drum, a shot's impact).
#pragma once

#include "engine/audio.hpp"

#include <string_view>

namespace engine {
class Application;
}

namespace kit {

struct OneShot {
    float volume = 1;
    float spatial_blend = 1; // 0 flat, 1 fully positional
    float min_distance = 1;
    float max_distance = 500;
    float pitch = 1;
};

// Nothing plays for an empty clip name.
void play_clip_at_point(engine::Application& app, std::string_view clip, const engine::Vec3& point, const OneShot& settings = {});

} // namespace kit

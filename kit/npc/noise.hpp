// Noises NPCs can hear: a gunshot or a blast tells every brain within its radius (and
// within that brain's hearing range) where it came from.
#pragma once

#include "engine/math.hpp"

namespace engine {
class Application;
}

namespace kit {

void make_noise(engine::Application& app, const engine::Vec3& position, float radius);

} // namespace kit

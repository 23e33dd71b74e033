// Billboard particles of the named effects, worked out from how long ago the system started.
#pragma once

#include "engine/math.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace window {

struct ParticleSprite {
    engine::Vec3 position;
    float size; // metres across
    engine::Vec4 color;
};

struct EmitterView {
    std::string_view effect; // "blood", "sparks", "explosion", ...; names live in the scene data
    engine::Vec3 position;
    engine::Vec3 up{0, 1, 0}; // the way the effect sprays
    float age = 0;            // game seconds since the system started
    std::uint32_t seed = 0;   // the same seed gives the same spray every frame
};

// How long an effect has particles to draw; a system started longer ago draws nothing.
float effect_lifetime(std::string_view effect);

// Appends the particles of one effect at its age.
void emit_particles(const EmitterView& emitter, std::vector<ParticleSprite>& out);

} // namespace window

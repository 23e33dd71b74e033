// How loud a voice is in each ear: distance fall-off, stereo pan and the flat/positional blend.
#pragma once

#include "engine/audio.hpp"
#include "engine/math.hpp"

namespace window {

struct Listener {
    engine::Vec3 position{0, 0, 0};
    engine::Vec3 right{1, 0, 0};
};

struct StereoGain {
    float left = 1;
    float right = 1;
};

// Inverse distance: full volume within min_distance, min_distance / distance beyond it, and
// no further fall past max_distance, so far sounds stay faintly audible.
float distance_gain(float distance, const engine::SpatialSettings& spatial);

// Equal-power pan over side = -1 (left) .. 1 (right); a centred sound keeps the level of a
// flat one (1, 1) and a sound hard to one side has all the power in that ear (0, sqrt 2).
StereoGain equal_power_pan(float side);

// A flat voice (no position) plays at (1, 1); a positional one blends from flat to fully
// placed by spatial_blend.
StereoGain voice_gain(const Listener& listener, const engine::Vec3* position, const engine::SpatialSettings& spatial);

} // namespace window

// The light of a mission: two directional lights, the ambient, the fog, the sky's colours and the exposure.
#pragma once

#include "engine/math.hpp"

#include <string_view>

namespace window {

struct DirectionalLight {
    engine::Vec3 direction{0, -1, 0}; // the way the light travels
    engine::Vec3 color{1, 1, 1};
};

struct Lighting {
    DirectionalLight sun;
    DirectionalLight fill;
    engine::Vec3 ambient{0.3f, 0.3f, 0.3f};
    engine::Vec3 fog_color{0.55f, 0.58f, 0.62f};
    float fog_density = 0.012f; // per metre, squared exponential
    engine::Vec3 sky_zenith{0.3f, 0.4f, 0.6f};
    float exposure = 1; // into the tone curve
};

// The light setting of a map, by the name of its object under "Maps" ("city_map"); an unknown
// name gets a moonlit night.
Lighting lighting_for_map(std::string_view map_name);

// The way a directional light object shines: along its forward axis.
engine::Vec3 light_direction(const engine::Quat& rotation);

} // namespace window

// Light settings per map.
#include "window/render/lighting.hpp"

#include <array>

namespace window {

namespace {

// A small table pairs map names with light settings, and lighting_for_map searches it, falling
// back to the overcast setting. The settings are built by functions that turn Euler angles into
// light directions through light_direction.
struct MapLight {
    std::string_view map;
    Lighting lighting;
};

Lighting overcast() {
    Lighting l;
    l.sun = {light_direction(engine::quat_from_euler_degrees({50, -30, 0})), {0.95f, 0.9f, 0.8f}};
    l.fill = {light_direction(engine::quat_from_euler_degrees({30, 150, 0})), {0.25f, 0.28f, 0.35f}};
    l.ambient = {0.32f, 0.33f, 0.36f};
    l.fog_color = {0.56f, 0.58f, 0.6f};
    l.fog_density = 0.012f;
    l.sky_zenith = {0.36f, 0.42f, 0.52f};
    return l;
}

// A hazy late afternoon over the city: a warm low sun and a cold fill from the other side.
Lighting city_dusk() {
    Lighting l;
    l.sun = {light_direction(engine::quat_from_euler_degrees({40, -35, 0})), {1.0f, 0.86f, 0.66f}};
    l.fill = {light_direction(engine::quat_from_euler_degrees({30, 150, 0})), {0.3f, 0.34f, 0.45f}};
    l.ambient = {0.3f, 0.3f, 0.34f};
    l.fog_color = {0.62f, 0.6f, 0.58f};
    l.fog_density = 0.011f;
    l.sky_zenith = {0.38f, 0.45f, 0.58f};
    return l;
}

// Filled by a function call at start-up, so lighting_for_map must not be called from another
// file's static initialiser, which may run earlier.
const std::array<MapLight, 1> map_lights{{{"city_map", city_dusk()}}};

} // namespace

// Normalising keeps the direction at length 1 even if the rotation has drifted slightly from unit
// length.
engine::Vec3 light_direction(const engine::Quat& rotation) { return glm::normalize(rotation * engine::vec3_forward); }

Lighting lighting_for_map(std::string_view map_name) {
    // Names must match exactly, capitals included; an empty name falls through to overcast too.
    for (const MapLight& entry : map_lights)
        if (entry.map == map_name) return entry.lighting;
    return overcast();
}

} // namespace window

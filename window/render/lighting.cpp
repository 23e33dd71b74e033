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

// A moonlit night: a cold key from high up, the warm fill of street lamps, thick dark fog.
Lighting night() {
    Lighting l;
    l.sun = {light_direction(engine::quat_from_euler_degrees({55, -30, 0})), {0.42f, 0.5f, 0.72f}};
    l.fill = {light_direction(engine::quat_from_euler_degrees({25, 150, 0})), {0.32f, 0.22f, 0.12f}};
    l.ambient = {0.13f, 0.15f, 0.21f};
    l.fog_color = {0.12f, 0.14f, 0.2f};
    l.fog_density = 0.02f;
    l.sky_zenith = {0.03f, 0.04f, 0.09f};
    l.exposure = 1.3f;
    return l;
}

// Dusk over the city: a low orange sun and long shadows, a cold blue fill and ambient from the
// sky on the other side, and a haze that takes the horizon's colour, so far houses melt into the sky.
Lighting city_dusk() {
    Lighting l;
    l.sun = {light_direction(engine::quat_from_euler_degrees({24, -55, 0})), {1.3f, 0.86f, 0.52f}};
    l.fill = {light_direction(engine::quat_from_euler_degrees({30, 130, 0})), {0.2f, 0.27f, 0.45f}};
    l.ambient = {0.25f, 0.27f, 0.36f};
    l.fog_color = {0.66f, 0.55f, 0.5f};
    l.fog_density = 0.012f;
    l.sky_zenith = {0.2f, 0.27f, 0.46f};
    l.exposure = 1.0f;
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
    for (const MapLight& entry : map_lights)
        if (entry.map == map_name) return entry.lighting;
    return night();
}

} // namespace window

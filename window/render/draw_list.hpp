// What one simulation step leaves to draw: the camera, mesh instances, effects, marks, the light and the fade.
#pragma once

#include "window/render/decal_pool.hpp"
#include "window/render/lighting.hpp"
#include "window/render/mesh_catalog.hpp"
#include "window/render/particle_effects.hpp"

#include <optional>
#include <string>
#include <vector>

namespace window {

struct MeshInstance {
    MeshId mesh;
    engine::Mat4 model;
    engine::Vec4 color;
    // Who it is from one step to the next, for interpolation: an object and a part of it.
    const void* key = nullptr;
    int part = 0;
};

struct CameraPose {
    engine::Vec3 position;
    engine::Quat rotation;
};

struct Emitter {
    std::string effect;
    engine::Vec3 position;
    engine::Vec3 up{0, 1, 0};
    float age = 0;
    std::uint32_t seed = 0;
};

struct MuzzleFlash {
    engine::Mat4 relative; // to the camera
    float strength;        // 1 as the shot leaves, fading to 0
};

struct DrawList {
    std::optional<CameraPose> camera;
    std::vector<MeshInstance> world;
    // Held in front of the camera (the gun in hand): models relative to the camera.
    std::vector<MeshInstance> first_person;
    std::vector<MuzzleFlash> flashes;
    std::vector<Emitter> emitters;
    std::vector<Decal> decals;       // the marks on the level, oldest first
    std::optional<engine::Mat4> sky; // the sky dome's model: drawn behind everything, in the light's colours of the sky
    Lighting lighting;
    float fade = 0; // the black layer over everything
    double time = 0;
};

} // namespace window

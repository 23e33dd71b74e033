// The level's surface textures, made from noise at start: colour detail and a normal map for
// asphalt, pavement, brick, concrete, wood and metal, a few variants each, with their mip chains.
#pragma once

#include "window/render/mesh_catalog.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace window {

enum class Surface : std::uint8_t { asphalt, pavement, brick, concrete, wood, metal, count };

inline constexpr int surface_count = static_cast<int>(Surface::count);
inline constexpr int surface_variants = 3;
inline constexpr int surface_layers = surface_count * surface_variants;
inline constexpr int surface_texture_size = 256;

// One mip level of every layer, RGBA8, layer after layer. One texel holds all a surface needs, so
// the shader reads it once: red the shade (half of it), green the mix of the surface's two colours,
// blue and alpha the normal's x and y in tangent space (z follows from them).
struct SurfaceLevel {
    int size = 0;
    std::vector<std::uint8_t> texels;
};

struct SurfaceImages {
    std::vector<SurfaceLevel> levels; // full size first, down to 1 x 1
};

// The same seed gives the same bytes, on any machine with IEEE floats.
SurfaceImages generate_surfaces(std::uint32_t seed);
// The two colours of each layer (first, second, layer after layer), which the shader mixes by the texel's green.
std::array<engine::Vec3, surface_layers * 2> surface_tints();

// What a level mesh is covered with: a layer of the texture arrays and the metres one texture
// spans, or none for what keeps its plain colour (figures, guns, markers).
struct SurfaceChoice {
    int layer = -1;
    float metres = 1;
};
SurfaceChoice surface_for(MeshId mesh, const engine::Vec4& color, const engine::Vec3& position);

} // namespace window

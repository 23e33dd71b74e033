// Noise into surfaces: each is a height field and a colour rule; the normal map comes from the
// height's slopes, and every layer wraps at its edges so the shader can repeat it.
#include "window/render/surface_textures.hpp"

#include <algorithm>
#include <cmath>

namespace window {

namespace {

using engine::Vec3;
constexpr int size = surface_texture_size;

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t salt) {
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ salt * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float unit(std::uint32_t h) { return static_cast<float>(h >> 8) / 16777216.0f; }

float smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise over a lattice of `across` by `down` cells that wraps at the texture's edges; u, v in 0..1.
float value_noise(float u, float v, int across, int down, std::uint32_t salt) {
    const float x = u * static_cast<float>(across), y = v * static_cast<float>(down);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = smooth(x - static_cast<float>(x0)), fy = smooth(y - static_cast<float>(y0));
    auto at = [&](int i, int j) {
        const auto wi = static_cast<std::uint32_t>(((i % across) + across) % across),
                   wj = static_cast<std::uint32_t>(((j % down) + down) % down);
        return unit(hash(wi, wj, salt));
    };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Octaves of value noise; `stretch` times fewer cells across than down draws long streaks (grain, brushing).
float fbm(float u, float v, int cells, int octaves, std::uint32_t salt, int stretch = 1) {
    float sum = 0, weight = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * value_noise(u, v, std::max((cells << o) / stretch, 1), cells << o, salt + static_cast<std::uint32_t>(o) * 101u);
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

struct Texel {
    float height;
    float shade;    // brightness, about 1
    float mask = 0; // from the surface's first colour (0) to its second (1): mortar, rust, a gap
};

struct Recipe {
    Surface surface;
    int variant;
    std::uint32_t salt;
};

// A rectangular cell grid (rows of bricks, slabs, planks): how deep into its cell a point is.
struct Cell {
    int column, row;
    float edge; // distance to the nearest joint, in texture units
};

Cell cell_at(float u, float v, int columns, int rows, float row_shift) {
    const float y = v * static_cast<float>(rows);
    const int row = static_cast<int>(std::floor(y));
    const float x = u * static_cast<float>(columns) + (row % 2 == 1 ? row_shift : 0.0f);
    const int column = static_cast<int>(std::floor(x));
    const float fx = x - static_cast<float>(column), fy = y - static_cast<float>(row);
    const float edge = std::min(std::min(fx, 1 - fx) / static_cast<float>(columns), std::min(fy, 1 - fy) / static_cast<float>(rows));
    return {((column % columns) + columns) % columns, row, edge};
}

// Each variant's two colours, which the shade brightens or darkens.
constexpr std::array<Vec3, surface_variants> bricks{{{0.62f, 0.4f, 0.33f}, {0.6f, 0.5f, 0.36f}, {0.45f, 0.36f, 0.32f}}};
constexpr std::array<Vec3, surface_variants> woods{{{0.58f, 0.48f, 0.36f}, {0.52f, 0.46f, 0.4f}, {0.6f, 0.52f, 0.4f}}};
constexpr Vec3 grey{1.0f, 1.0f, 1.02f}, stone{1.0f, 0.99f, 0.96f}, cement{1.0f, 0.99f, 0.97f}, mortar{0.5f, 0.49f, 0.45f};
constexpr Vec3 steel{1.0f, 1.0f, 1.03f}, rusty{0.62f, 0.42f, 0.3f};

Texel asphalt(const Recipe& r, float u, float v) {
    const float grain = fbm(u, v, 64, 2, r.salt);
    const float patches = fbm(u, v, 4, 3, r.salt + 7);
    const float stone = unit(hash(static_cast<std::uint32_t>(u * size), static_cast<std::uint32_t>(v * size), r.salt + 3));
    const float speck = stone > 0.97f ? 0.18f : 0.0f;
    // Now and then a thin crack, tar-filled and darker.
    const float crack = r.variant > 0 && std::abs(fbm(u, v, 3, 4, r.salt + 11) - 0.5f) < 0.004f ? -0.08f : 0.0f;
    const float shade = 0.29f + 0.09f * grain + 0.07f * patches + speck + crack;
    return {0.5f * grain + 0.3f * patches + (crack < 0 ? -0.3f : 0.0f), shade};
}

Texel pavement(const Recipe& r, float u, float v) {
    const Cell slab = cell_at(u, v, 4, 4, 0.5f * static_cast<float>(r.variant % 2));
    const float grain = fbm(u, v, 32, 3, r.salt);
    const float own = unit(hash(static_cast<std::uint32_t>(slab.column), static_cast<std::uint32_t>(slab.row), r.salt + 5));
    const float joint = std::clamp(slab.edge * static_cast<float>(size) / 2.5f, 0.0f, 1.0f);
    const float shade = (0.44f + 0.08f * own + 0.08f * grain) * (0.65f + 0.35f * joint);
    return {joint * (0.8f + 0.2f * grain), shade};
}

Texel brick(const Recipe& r, float u, float v) {
    const Cell b = cell_at(u, v, 4, 16, 0.5f);
    const float grain = fbm(u, v, 32, 3, r.salt);
    const float own = unit(hash(static_cast<std::uint32_t>(b.column), static_cast<std::uint32_t>(b.row), r.salt + 5));
    const float mortar = 1 - std::clamp((b.edge * static_cast<float>(size) - 1.2f) / 1.5f, 0.0f, 1.0f);
    // Each brick a little off its neighbours.
    const float face = 0.85f + 0.25f * own + 0.15f * grain;
    return {(1 - mortar) * (0.7f + 0.3f * grain), face * (1 - mortar) + (0.9f + 0.1f * grain) * mortar, mortar};
}

Texel concrete(const Recipe& r, float u, float v) {
    const float blotch = fbm(u, v, 4, 4, r.salt);
    const float pores = fbm(u, v, 128, 1, r.salt + 9);
    const float seam_v = std::abs(std::fmod(v * 2.0f + 1.0f, 1.0f) - 0.5f) * 2;
    const float seam = r.variant == 2 ? 0.0f : (seam_v > 0.985f ? 1.0f : 0.0f);
    // Streaks of rain-washed dirt, long down the wall.
    const float stain = std::clamp((fbm(u, v, 8, 3, r.salt + 4, 4) - 0.55f) * 3.0f, 0.0f, 1.0f) * 0.3f;
    const float shade = (0.46f + 0.1f * blotch + 0.05f * pores) * (1 - 0.25f * seam) * (1 - stain);
    return {0.6f * blotch + 0.2f * pores - 0.4f * seam, shade};
}

Texel wood(const Recipe& r, float u, float v) {
    const Cell plank = cell_at(u, v, 1, 4, 0);
    const float grain = fbm(u, v, 16, 4, r.salt + static_cast<std::uint32_t>(plank.row), 8);
    const float rings = 0.5f + 0.5f * std::sin((v * 4 + grain * 3) * 6.2831853f * 2);
    const float gap = std::clamp(plank.edge * static_cast<float>(size) / 1.5f, 0.0f, 1.0f);
    return {gap * (0.7f + 0.1f * rings), (0.8f + 0.15f * rings + 0.15f * grain) * (0.4f + 0.6f * gap)};
}

Texel metal(const Recipe& r, float u, float v) {
    const float brushed = fbm(u, v, 128, 2, r.salt, 64);
    const float rust = std::clamp((fbm(u, v, 4, 4, r.salt + 3) - 0.5f + 0.08f * static_cast<float>(r.variant)) * 4.0f, 0.0f, 1.0f);
    const float dents = fbm(u, v, 8, 2, r.salt + 6);
    return {0.3f * dents + 0.1f * brushed + 0.2f * rust, (0.5f + 0.06f * brushed) * (1 - rust) + (0.85f + 0.2f * dents) * rust, rust};
}

Texel texel_of(const Recipe& r, float u, float v) {
    switch (r.surface) {
    case Surface::asphalt:
        return asphalt(r, u, v);
    case Surface::pavement:
        return pavement(r, u, v);
    case Surface::brick:
        return brick(r, u, v);
    case Surface::concrete:
        return concrete(r, u, v);
    case Surface::wood:
        return wood(r, u, v);
    case Surface::metal:
        return metal(r, u, v);
    case Surface::count:
        break;
    }
    return {0.5f, 1.0f};
}

// How steep the bumps of each surface are: the normal map's strength.
constexpr std::array<float, surface_count> bump{{1.2f, 3.0f, 4.0f, 1.5f, 3.0f, 1.5f}};

std::uint8_t byte(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

void make_layer(const Recipe& r, SurfaceLevel& level, int layer) {
    std::vector<float> heights(static_cast<std::size_t>(size * size));
    const std::size_t base = static_cast<std::size_t>(layer) * size * size * 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Texel t = texel_of(r, (static_cast<float>(x) + 0.5f) / size, (static_cast<float>(y) + 0.5f) / size);
            heights[static_cast<std::size_t>(y * size + x)] = t.height;
            std::uint8_t* p = &level.texels[base + static_cast<std::size_t>(y * size + x) * 4];
            p[0] = byte(t.shade * 0.5f);
            p[1] = byte(t.mask);
        }
    const float strength = bump[static_cast<std::size_t>(r.surface)];
    auto h = [&](int x, int y) { return heights[static_cast<std::size_t>(((y + size) % size) * size + (x + size) % size)]; };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (h(x + 1, y) - h(x - 1, y)) * strength, dy = (h(x, y + 1) - h(x, y - 1)) * strength;
            const Vec3 n = glm::normalize(Vec3(-dx, -dy, 1));
            std::uint8_t* p = &level.texels[base + static_cast<std::size_t>(y * size + x) * 4];
            p[2] = byte(n.x * 0.5f + 0.5f);
            p[3] = byte(n.y * 0.5f + 0.5f);
        }
}

// The next level down: each texel the mean of four (the normal's slopes too, which flattens it as it should).
SurfaceLevel halved(const SurfaceLevel& from) {
    SurfaceLevel to;
    to.size = from.size / 2;
    const auto n = static_cast<std::size_t>(to.size);
    const auto m = static_cast<std::size_t>(from.size);
    to.texels.resize(n * n * 4 * surface_layers);
    for (std::size_t layer = 0; layer < surface_layers; ++layer)
        for (std::size_t y = 0; y < n; ++y)
            for (std::size_t x = 0; x < n; ++x) {
                const std::size_t out = ((layer * n + y) * n + x) * 4;
                const std::size_t in[4] = {((layer * m + 2 * y) * m + 2 * x) * 4, ((layer * m + 2 * y) * m + 2 * x + 1) * 4,
                                           ((layer * m + 2 * y + 1) * m + 2 * x) * 4, ((layer * m + 2 * y + 1) * m + 2 * x + 1) * 4};
                for (std::size_t c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (const std::size_t i : in)
                        sum += from.texels[i + c];
                    to.texels[out + c] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
    return to;
}

// Level data puts things and colours on round numbers, and a drawn position comes back from the
// transforms a hair off them (9.99999 for 10), so values are taken to the nearest sixteenth: a
// floor there would give a house another surface from one run or frame to the next.
float colour_hash(const engine::Vec4& color, const Vec3& position) {
    const auto q = [](float f) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(f * 16.0f + 0.5f))); };
    return unit(hash(q(color.r) * 31u + q(color.g) * 7u + q(color.b), q(position.x) ^ (q(position.z) << 11), q(position.y)));
}

} // namespace

SurfaceImages generate_surfaces(std::uint32_t seed) {
    SurfaceImages images;
    SurfaceLevel top;
    top.size = size;
    top.texels.resize(static_cast<std::size_t>(size * size * 4 * surface_layers));
    for (int s = 0; s < surface_count; ++s)
        for (int v = 0; v < surface_variants; ++v) {
            const int layer = s * surface_variants + v;
            make_layer({static_cast<Surface>(s), v, seed * 977u + static_cast<std::uint32_t>(layer) * 7919u}, top, layer);
        }
    images.levels.push_back(std::move(top));
    while (images.levels.back().size > 1)
        images.levels.push_back(halved(images.levels.back()));
    return images;
}

std::array<engine::Vec3, surface_layers * 2> surface_tints() {
    std::array<Vec3, surface_layers * 2> tints{};
    for (int v = 0; v < surface_variants; ++v) {
        auto set = [&](Surface s, Vec3 first, Vec3 second) {
            const auto layer = static_cast<std::size_t>(static_cast<int>(s) * surface_variants + v);
            tints[layer * 2] = first;
            tints[layer * 2 + 1] = second;
        };
        const auto i = static_cast<std::size_t>(v);
        set(Surface::asphalt, grey, grey);
        set(Surface::pavement, stone, stone);
        set(Surface::brick, bricks[i], mortar);
        set(Surface::concrete, cement, cement);
        set(Surface::wood, woods[i], woods[i]);
        set(Surface::metal, steel, rusty);
    }
    return tints;
}

SurfaceChoice surface_for(MeshId mesh, const engine::Vec4& color, const Vec3& position) {
    const float pick = colour_hash(color, position);
    const float second = pick * 7.0f - std::floor(pick * 7.0f);
    const int variant = std::min(static_cast<int>(second * surface_variants), surface_variants - 1);
    auto choice = [&](Surface surface, float metres) {
        return SurfaceChoice{static_cast<int>(surface) * surface_variants + variant, metres};
    };
    switch (mesh) {
    // A grey ground is a street's asphalt, a lighter one paving.
    case MeshId::ground:
        return color.r + color.g + color.b < 1.35f ? choice(Surface::asphalt, 6) : choice(Surface::pavement, 4);
    case MeshId::wall:
        return choice(Surface::concrete, 4);
    // Most houses of the street are brick; one in three is rendered concrete.
    case MeshId::building:
        return pick < 2.0f / 3.0f ? choice(Surface::brick, 2.5f) : choice(Surface::concrete, 6);
    case MeshId::crate:
        return choice(Surface::wood, 1);
    case MeshId::barrel:
    case MeshId::drum:
    case MeshId::bomb:
        return choice(Surface::metal, 1.5f);
    default:
        return {};
    }
}

} // namespace window

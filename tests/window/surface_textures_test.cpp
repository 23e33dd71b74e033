// The generated surfaces: the same bytes from the same seed, a whole mip chain of means, normals
// that lean but never lie flat, layers that wrap at their edges, and the surface each kind of level box gets.
#include "window/render/surface_textures.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

using window::MeshId;
using window::Surface;
using window::surface_texture_size;
using window::surface_variants;
using window::SurfaceImages;

const SurfaceImages& made() {
    static const SurfaceImages images = window::generate_surfaces(1);
    return images;
}

const std::uint8_t* texel(const std::vector<std::uint8_t>& bytes, int size, int layer, int x, int y) {
    return &bytes[((static_cast<std::size_t>(layer) * size + y) * size + x) * 4];
}

TEST(SurfaceTextures, TheSameSeedMakesTheSameBytesAndAnotherSeedOthers) {
    const SurfaceImages again = window::generate_surfaces(1);
    const SurfaceImages other = window::generate_surfaces(2);
    ASSERT_EQ(again.levels.size(), made().levels.size());
    for (std::size_t i = 0; i < again.levels.size(); ++i)
        EXPECT_EQ(again.levels[i].texels, made().levels[i].texels) << "level " << i;
    EXPECT_NE(other.levels[0].texels, made().levels[0].texels);
}

TEST(SurfaceTextures, EveryLevelDownToOneTexelIsTheMeanOfTheOneAbove) {
    const auto& levels = made().levels;
    ASSERT_EQ(levels.size(), 9u) << "256 down to 1";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].size, surface_texture_size >> i);
        const auto texels = static_cast<std::size_t>(levels[i].size * levels[i].size * window::surface_layers * 4);
        EXPECT_EQ(levels[i].texels.size(), texels);
    }
    for (const int layer : {0, 7, window::surface_layers - 1})
        for (std::size_t i = 1; i < levels.size(); ++i) {
            const int above = levels[i - 1].size;
            for (int channel = 0; channel < 4; ++channel) {
                int sum = 0;
                for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                    sum += texel(levels[i - 1].texels, above, layer, x, y)[channel];
                EXPECT_NEAR(texel(levels[i].texels, levels[i].size, layer, 0, 0)[channel], sum / 4.0, 1.0)
                    << "layer " << layer << " level " << i;
            }
        }
}

TEST(SurfaceTextures, NormalsLeanLessThanFlatOutOfTheSurfaceAndSomeSurfacesAreBumpy) {
    const auto& top = made().levels[0];
    for (int layer = 0; layer < window::surface_layers; ++layer) {
        float steepest = 0;
        for (int y = 0; y < surface_texture_size; ++y)
            for (int x = 0; x < surface_texture_size; ++x) {
                const std::uint8_t* t = texel(top.texels, surface_texture_size, layer, x, y);
                const engine::Vec2 slope = engine::Vec2(t[2], t[3]) / 127.5f - engine::Vec2(1);
                ASSERT_LT(glm::length(slope), 0.98f) << "layer " << layer << " at " << x << ", " << y;
                steepest = std::max(steepest, glm::length(slope));
            }
        EXPECT_GT(steepest, 0.1f) << "layer " << layer << " is flat";
    }
}

// A repeated texture shows a seam where its right edge meets its left (or its bottom its top):
// the step there must be no larger than the steps inside.
TEST(SurfaceTextures, EveryLayerWrapsWithoutASeam) {
    const auto& top = made().levels[0];
    const int n = surface_texture_size;
    for (const bool down : {false, true})
        for (int layer = 0; layer < window::surface_layers; ++layer) {
            auto green = [&](int along, int at) {
                return down ? texel(top.texels, n, layer, along, at)[0] : texel(top.texels, n, layer, at, along)[0];
            };
            double across = 0, inside = 0;
            for (int i = 0; i < n; ++i) {
                across += std::abs(green(i, n - 1) - green(i, 0));
                inside += std::abs(green(i, n / 2 - 1) - green(i, n / 2));
            }
            EXPECT_LT(across, inside * 1.6 + 3.0 * n) << "layer " << layer << (down ? " top to bottom" : " left to right");
        }
}

TEST(SurfaceChoice, LevelBoxesGetTheirSurfaceAndFiguresKeepPlainColours) {
    const engine::Vec4 grey{0.36f, 0.36f, 0.34f, 1}, light{0.6f, 0.58f, 0.55f, 1}, brown{0.55f, 0.4f, 0.22f, 1};
    const auto surface_of = [](const window::SurfaceChoice& c) { return static_cast<Surface>(c.layer / surface_variants); };
    const struct {
        MeshId mesh;
        engine::Vec4 color;
        Surface wanted;
    } cases[] = {
        {MeshId::ground, grey, Surface::asphalt}, {MeshId::ground, light, Surface::pavement}, {MeshId::wall, light, Surface::concrete},
        {MeshId::crate, brown, Surface::wood},    {MeshId::barrel, grey, Surface::metal},     {MeshId::drum, brown, Surface::metal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(surface_of(window::surface_for(c.mesh, c.color, {3, 0, 7})), c.wanted) << window::mesh_info(c.mesh).name;
    // Houses vary along a street: brick and concrete, several variants, by where they stand.
    std::set<int> house_layers;
    for (int i = 0; i < 40; ++i) {
        const window::SurfaceChoice c = window::surface_for(MeshId::building, light, {static_cast<float>(i) * 13.0f, 0, 40});
        const Surface s = surface_of(c);
        EXPECT_TRUE(s == Surface::brick || s == Surface::concrete);
        house_layers.insert(c.layer);
    }
    EXPECT_GE(house_layers.size(), 4u);
    // A house keeps its surface when its drawn place or colour comes back a hair off the level's numbers.
    for (const engine::Vec3 at : {engine::Vec3{10, 0, 40}, engine::Vec3{-24, 3, 0.5f}, engine::Vec3{0, 0, 0}, engine::Vec3{7.25f, 0, -3}})
        for (const float hair : {1e-5f, -1e-5f}) {
            const engine::Vec4 off_colour{light.r + hair, light.g - hair, light.b + hair, 1};
            EXPECT_EQ(window::surface_for(MeshId::building, off_colour, at + engine::Vec3(hair, -hair, hair)).layer,
                      window::surface_for(MeshId::building, light, at).layer)
                << at.x << " " << at.y << " " << at.z << " off by " << hair;
        }
    for (const MeshId plain : {MeshId::body_box, MeshId::body_sphere, MeshId::rifle, MeshId::hostage, MeshId::exit_marker, MeshId::sky})
        EXPECT_EQ(window::surface_for(plain, brown, {0, 0, 0}).layer, -1) << window::mesh_info(plain).name;
}

} // namespace

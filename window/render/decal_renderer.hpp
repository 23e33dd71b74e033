// Draws the marks on the level over what the 3D pass has drawn so far, in one draw call.
#pragma once

#include "window/render/decal_pool.hpp"

#include <memory>
#include <vector>

namespace window {

class ShaderProgram;

class DecalRenderer {
public:
    // Needs a current OpenGL context; throws when the shaders are refused.
    DecalRenderer();
    ~DecalRenderer();
    DecalRenderer(const DecalRenderer&) = delete;
    DecalRenderer& operator=(const DecalRenderer&) = delete;

    // The draw calls made: none without marks. Leaves the state as the opaque pass has it: no
    // blending, depth writes on, faces culled.
    int draw(const std::vector<Decal>& decals, const engine::Mat4& view_projection, const engine::Vec3& eye, float fog_density);

private:
    std::unique_ptr<ShaderProgram> program_;
    unsigned vao_ = 0, vbo_ = 0;
    std::vector<float> staging_;
};

// The corners of a mark's quad, two triangles of (position, place in the mark, kind, opacity,
// spread, seed) each, appended to `out`: nine floats a corner.
void decal_vertices(const Decal& decal, std::vector<float>& out);

} // namespace window

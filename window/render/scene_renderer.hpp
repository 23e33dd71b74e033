// Draws a draw list with OpenGL: the sky, the level batched by mesh, the marks on it, see-through meshes,
// particles, the gun in hand with its muzzle flash, and the black fade layer.
#pragma once

#include "window/render/draw_list.hpp"

#include <array>
#include <memory>
#include <vector>

namespace window {

class DecalRenderer;
class ShaderProgram;

struct RenderStats {
    int draw_calls = 0;
    int instances = 0;
    int particles = 0;
};

class SceneRenderer {
public:
    // Needs a current OpenGL 3.3 core context; throws when the shaders are refused.
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the frame and draws the scene (only the clear when the list has no camera).
    void draw(const DrawList& list, int width, int height, float field_of_view_degrees);
    // The fade to black, over everything else drawn this frame.
    void draw_fade(float alpha);
    // Counts since the last clear_stats().
    const RenderStats& stats() const { return stats_; }
    void clear_stats() { stats_ = {}; }

private:
    struct Batch {
        MeshId mesh;
        std::size_t first;
        std::size_t count;
    };
    void upload_meshes();
    void draw_sky(const DrawList& list, const engine::Mat4& view_projection);
    void draw_instances(const std::vector<MeshInstance>& instances, const engine::Mat4& view_projection, bool cull);
    void draw_batches(const std::vector<Batch>& batches, std::size_t offset);
    void draw_particles(std::vector<ParticleSprite>& sprites, const engine::Mat4& view_projection, const engine::Vec3& right,
                        const engine::Vec3& up, bool additive);
    void set_lights(const ShaderProgram& program, const Lighting& lighting, const engine::Mat4& world_to_space, const engine::Vec3& eye,
                    bool fog);

    struct GpuInstance {
        float model[16];
        float color[4];
    };

    std::unique_ptr<ShaderProgram> lit_;
    std::unique_ptr<ShaderProgram> sky_;
    std::unique_ptr<ShaderProgram> particle_;
    std::unique_ptr<ShaderProgram> overlay_;
    std::unique_ptr<DecalRenderer> decals_;
    unsigned mesh_vao_ = 0, mesh_vbo_ = 0, instance_vbo_ = 0;
    unsigned sky_vao_ = 0, overlay_vao_ = 0, overlay_vbo_ = 0;
    unsigned quad_vao_ = 0, quad_vbo_ = 0, sprite_vbo_ = 0;
    std::array<int, mesh_count> mesh_first_{};
    std::array<int, mesh_count> mesh_vertices_{};
    std::array<float, mesh_count> mesh_radius_{};
    std::vector<GpuInstance> staging_;
    std::vector<ParticleSprite> sprites_;
    RenderStats stats_;
};

} // namespace window

// Draws a draw list with OpenGL: the sky, the level batched by mesh, the marks on it, see-through meshes,
// particles, the gun in hand with its muzzle flash, and the black fade layer.
#pragma once

#include "window/render/draw_list.hpp"
#include "window/render/shadow_map.hpp"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace window {

class DecalRenderer;
class ShaderProgram;
class SurfaceLibrary;
struct SurfaceChoice;

// What a lit program variant draws besides plain lit colour: the surface textures, the windows of
// house fronts, the ground's slabs (before the textures are in) and the muzzle flash's light.
enum LitFeature : unsigned { lit_surfaces = 1, lit_windows = 2, lit_paving = 4, lit_flash = 8 };

struct RenderStats {
    int draw_calls = 0;
    int instances = 0;
    int particles = 0;
    double shadow_ms = 0; // with profiling on: the sun's depth pass, waited for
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
    void set_shadow_quality(ShadowQuality quality) { shadow_quality_ = quality; }
    // Every frame from now on waits for the surface textures rather than drawing plain colours
    // until they are made: for scripted runs and measurements, which must not depend on timing.
    void wait_for_surfaces() { wait_for_surfaces_ = true; }
    // Waits for the GPU after the shadow pass to time it (RenderStats::shadow_ms).
    void set_profiling(bool on) { profiling_ = on; }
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
    // `surfaces` are the instances' surfaces, one each; none for the depth pass, whose shader reads none.
    void draw_instances(const std::vector<MeshInstance>& instances, std::span<const SurfaceChoice> surfaces,
                        const engine::Mat4& view_projection, bool cull);
    void draw_batches(const std::vector<Batch>& batches, std::size_t offset);
    void draw_particles(std::vector<ParticleSprite>& sprites, const engine::Mat4& view_projection, const engine::Vec3& right,
                        const engine::Vec3& up, bool additive);
    // Draws the sun's depth map for this view, cast by the `solid` instances; the matrix from world
    // to the map, or none when shadows are off. Needs the list's camera.
    std::optional<engine::Mat4> draw_shadow_map(const DrawList& list, const Projection& projection, const std::vector<MeshInstance>& solid);
    void set_lights(const ShaderProgram& program, const Lighting& lighting, const engine::Mat4& world_to_space, const engine::Vec3& eye,
                    bool fog);
    void set_look(const ShaderProgram& program, const Lighting& lighting, const engine::Vec3& eye, bool fog);
    // One lit pass: the level seen from the camera, or the gun in hand in the camera's own space.
    struct LitPass {
        engine::Mat4 view_projection;
        engine::Mat4 world_to_space;
        engine::Vec3 eye;
        std::optional<engine::Mat4> world_to_map; // the sun's shadow map, when it is drawn
        bool in_hand;
    };
    // Draws the instances with the lit program each needs (with or without surfaces and shadows).
    void draw_lit(const DrawList& list, const std::vector<MeshInstance>& instances, const LitPass& pass);
    // The lit program with these features (lit_surfaces and the others, or'd) and shadow taps a side.
    const ShaderProgram& lit_program(unsigned features, int shadow_taps);
    void set_shadows(const ShaderProgram& program, const std::optional<engine::Mat4>& world_to_map);
    void set_flash(const ShaderProgram& program, const DrawList& list, bool in_hand);

    struct GpuInstance {
        float model[16];
        float color[4];
        float surface[4]; // texture layer (-1: plain colour), metres per texture
    };

    static constexpr int max_shadow_taps = 2;
    static constexpr unsigned lit_feature_sets = 16;
    std::unique_ptr<ShaderProgram> lit_[lit_feature_sets][max_shadow_taps + 1]; // by features, by shadow taps a side
    std::unique_ptr<ShaderProgram> sky_;
    std::unique_ptr<ShaderProgram> particle_;
    std::unique_ptr<ShaderProgram> overlay_;
    std::unique_ptr<ShaderProgram> shadow_;
    std::unique_ptr<SurfaceLibrary> surfaces_;
    std::unique_ptr<ShadowMap> shadow_map_;
    ShadowQuality shadow_quality_ = ShadowQuality::low;
    bool wait_for_surfaces_ = false;
    bool surfaces_bound_ = false;
    bool profiling_ = false;
    int viewport_width_ = 1, viewport_height_ = 1;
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

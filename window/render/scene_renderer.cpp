// The 3D pass of a frame.
#include "window/render/scene_renderer.hpp"

#include "window/gl.hpp"
#include "window/render/camera_math.hpp"
#include "window/render/decal_renderer.hpp"
#include "window/render/shaders.hpp"
#include "window/render/surface_library.hpp"
#include "window/render/zombie_figure.hpp"
#include "window/shader_program.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

namespace window {

namespace {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

constexpr float near_plane = 0.05f;
constexpr float far_plane = 1000;
// The gun in hand is drawn in its own depth range so that it never sinks into a wall.
constexpr float held_near = 0.01f;
constexpr float held_far = 20;
// The gun in hand keeps its own field of view, so a player who widens the view does not get a stretched gun.
constexpr float held_field_of_view = 80;
constexpr float flash_size = 0.3f;
constexpr Vec3 menu_clear{0.06f, 0.06f, 0.07f};
// The muzzle flash's light at its brightest, warm and strong enough to light a wall a few metres off.
constexpr Vec3 flash_light{3.0f, 1.9f, 0.9f};
constexpr int surface_unit = 0, shadow_unit = 1;

// Near, small things first and the big surfaces behind them last, so that the depth test
// spares most of the shading of what ends up hidden.
constexpr std::array<MeshId, mesh_count> draw_order{
    MeshId::pistol,
    MeshId::rifle,
    MeshId::smg,
    MeshId::shotgun,
    MeshId::sniper,
    MeshId::crossbow,
    MeshId::machete,
    MeshId::body_box,
    MeshId::body_sphere,
    MeshId::zombie_head,
    MeshId::zombie_torso,
    MeshId::zombie_hips,
    MeshId::zombie_sleeve,
    MeshId::zombie_arm,
    MeshId::zombie_trousers,
    MeshId::zombie_leg,
    MeshId::zombie_head_far,
    MeshId::zombie_part_far,
    MeshId::hostage,
    MeshId::bolt,
    MeshId::bomb,
    MeshId::crate,
    MeshId::barrel,
    MeshId::drum,
    MeshId::exit_marker,
    MeshId::wall,
    MeshId::building,
    MeshId::ground,
    MeshId::sky,
};

// Decides the pass an instance is drawn in. The margin below 1 keeps an alpha such as 0.9995 in
// the solid pass, where blending is off and depth is written.
bool see_through(const MeshInstance& instance) { return instance.color.a < 0.999f; }

std::string with_look(const char* fragment) { return std::string(shaders::fog_function) + shaders::look + fragment; }

// The defines of a lit program variant (see shaders::lit_vertex), put in front of both its halves.
std::string lit_defines(unsigned features, int shadow_taps) {
    std::string defines;
    if (features & lit_surfaces) defines += "#define SURFACES\n";
    if (features & lit_windows) defines += "#define WINDOWS\n";
    if (features & lit_paving) defines += "#define PAVING\n";
    if (features & lit_flash) defines += "#define FLASH\n";
    if (shadow_taps > 0) defines += "#define SHADOW_TAPS " + std::to_string(shadow_taps) + "\n";
    return defines;
}

// The length of the longest of the first three columns, which for a rotation times a scale is the
// largest scale factor: scales 1, 2 and 3 give 3. Comparing squared lengths needs only one square
// root.
float largest_scale(const Mat4& m) {
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])), glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

} // namespace

SceneRenderer::SceneRenderer()
    : sky_(std::make_unique<ShaderProgram>("sky", shaders::sky_vertex, with_look(shaders::sky_fragment).c_str())),
      particle_(std::make_unique<ShaderProgram>("particle", shaders::particle_vertex, with_look(shaders::particle_fragment).c_str())),
      overlay_(std::make_unique<ShaderProgram>("overlay", shaders::overlay_vertex, shaders::overlay_fragment)),
      shadow_(std::make_unique<ShaderProgram>("shadow", shaders::shadow_vertex, shaders::shadow_fragment)),
      surfaces_(std::make_unique<SurfaceLibrary>()), shadow_map_(std::make_unique<ShadowMap>()),
      decals_(std::make_unique<DecalRenderer>()) {
    upload_meshes();

    glGenVertexArrays(1, &quad_vao_);
    glBindVertexArray(quad_vao_);
    const float corners[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenBuffers(1, &quad_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), byte_offset(0));
    glGenBuffers(1, &sprite_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(ParticleSprite), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleSprite), byte_offset(offsetof(ParticleSprite, position)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleSprite), byte_offset(offsetof(ParticleSprite, color)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &overlay_vao_);
    glBindVertexArray(overlay_vao_);
    const float screen[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenBuffers(1, &overlay_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, overlay_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof screen, screen, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), byte_offset(0));
    glBindVertexArray(0);
}

// The OpenGL context must still be current here. Deleting the name 0 is silently ignored by
// OpenGL.
SceneRenderer::~SceneRenderer() {
    const GLuint buffers[] = {mesh_vbo_, instance_vbo_, quad_vbo_, sprite_vbo_, overlay_vbo_};
    glDeleteBuffers(5, buffers);
    const GLuint arrays[] = {mesh_vao_, sky_vao_, quad_vao_, overlay_vao_};
    glDeleteVertexArrays(4, arrays);
}

void SceneRenderer::upload_meshes() {
    std::vector<Vertex> all;
    for (std::size_t i = 0; i < mesh_count; ++i) {
        const MeshData mesh = build_mesh(static_cast<MeshId>(i));
        mesh_first_[i] = static_cast<int>(all.size());
        mesh_vertices_[i] = static_cast<int>(mesh.vertices.size());
        float radius = 0;
        for (const Vertex& v : mesh.vertices)
            radius = std::max(radius, glm::length(v.position));
        mesh_radius_[i] = radius;
        all.insert(all.end(), mesh.vertices.begin(), mesh.vertices.end());
    }
    glGenBuffers(1, &mesh_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, mesh_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Vertex)), all.data(), GL_STATIC_DRAW);

    auto vertex_attributes = [] {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), byte_offset(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), byte_offset(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), byte_offset(offsetof(Vertex, shade)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), byte_offset(offsetof(Vertex, pattern)));
    };
    glGenVertexArrays(1, &sky_vao_);
    glBindVertexArray(sky_vao_);
    vertex_attributes();

    glGenVertexArrays(1, &mesh_vao_);
    glBindVertexArray(mesh_vao_);
    vertex_attributes();
    glGenBuffers(1, &instance_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(GpuInstance), nullptr, GL_STREAM_DRAW);
    for (GLuint column = 0; column < 6; ++column) {
        glEnableVertexAttribArray(4 + column);
        glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance), byte_offset(column * 4 * sizeof(float)));
        glVertexAttribDivisor(4 + column, 1);
    }
    glBindVertexArray(0);
}

void SceneRenderer::draw(const DrawList& list, int width, int height, float field_of_view_degrees) {
    glViewport(0, 0, width, height);
    viewport_width_ = std::max(width, 1);
    viewport_height_ = std::max(height, 1);
    const Vec3 clear = list.camera ? list.lighting.fog_color : menu_clear;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ++stats_.draw_calls;
    if (!list.camera || width <= 0 || height <= 0) return;

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 view = view_matrix(*list.camera);
    const Projection projection{field_of_view_degrees, aspect, near_plane, far_plane};
    const Mat4 view_projection = projection_matrix(projection) * view;
    std::vector<MeshInstance> clear_ones, see_through_ones;
    for (const MeshInstance& instance : list.world)
        (see_through(instance) ? see_through_ones : clear_ones).push_back(instance);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const std::optional<Mat4> world_to_map = draw_shadow_map(list, projection, clear_ones);
    glViewport(0, 0, width, height);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    if (wait_for_surfaces_) surfaces_->wait();
    surfaces_bound_ = surfaces_->bind(surface_unit);
    const LitPass world{view_projection, Mat4(1), list.camera->position, world_to_map, false};
    draw_lit(list, clear_ones, world);
    // Last of the solid things, so it is shaded only where nothing stands in front of it.
    draw_sky(list, view_projection);
    stats_.draw_calls += decals_->draw(list.decals, view_projection, list.camera->position, list.lighting.fog_density);
    if (!see_through_ones.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        draw_lit(list, see_through_ones, world);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    const Vec3 right = list.camera->rotation * engine::vec3_right;
    const Vec3 up = list.camera->rotation * engine::vec3_up;
    sprites_.clear();
    for (const Emitter& emitter : list.emitters)
        emit_particles({emitter.effect, emitter.position, emitter.up, emitter.age, emitter.seed}, sprites_);
    const Vec3 eye = list.camera->position;
    std::sort(sprites_.begin(), sprites_.end(), [&](const ParticleSprite& a, const ParticleSprite& b) {
        return glm::dot(a.position - eye, a.position - eye) > glm::dot(b.position - eye, b.position - eye);
    });
    particle_->use();
    set_look(*particle_, list.lighting, eye, true);
    draw_particles(sprites_, view_projection, right, up, false);

    if (list.first_person.empty() && list.flashes.empty()) return;
    glClear(GL_DEPTH_BUFFER_BIT);
    const Mat4 held_projection = projection_matrix({held_field_of_view, aspect, held_near, held_far}) * eye_to_gl();
    const Mat4 world_to_camera = glm::inverse(glm::mat4_cast(list.camera->rotation));
    glDisable(GL_CULL_FACE);
    draw_lit(list, list.first_person, {held_projection, world_to_camera, Vec3(0), std::nullopt, true});
    sprites_.clear();
    for (const MuzzleFlash& flash : list.flashes) {
        // A hot core in a wider glow, a little ahead of the muzzle.
        const Vec3 at = Vec3(flash.relative * Vec4(0, 0, 0.06f, 1));
        sprites_.push_back({at, flash_size * (0.7f + 0.3f * flash.strength), Vec4(1.0f, 0.6f, 0.2f, 0.8f * flash.strength)});
        sprites_.push_back({at, flash_size * 0.45f, Vec4(1.0f, 0.95f, 0.75f, flash.strength)});
    }
    particle_->use();
    set_look(*particle_, list.lighting, Vec3(0), false);
    draw_particles(sprites_, held_projection, engine::vec3_right, engine::vec3_up, true);
}

std::optional<Mat4> SceneRenderer::draw_shadow_map(const DrawList& list, const Projection& projection,
                                                   const std::vector<MeshInstance>& solid) {
    const ShadowSetup setup = shadow_setup(shadow_quality_);
    if (setup.map_size == 0) return std::nullopt;
    std::vector<MeshInstance> casters;
    // The ground only takes shadows: under everything, it would cost a whole map of depth for nothing.
    for (const MeshInstance& instance : solid) {
        const std::optional<MeshId> caster = shadow_mesh(instance.mesh);
        if (!caster || instance.mesh == MeshId::ground) continue;
        casters.push_back(instance);
        casters.back().mesh = *caster;
    }
    const auto begin = std::chrono::steady_clock::now();
    const Mat4 world_to_map = fit_shadow(*list.camera, projection, list.lighting.sun.direction, setup.distance, setup.map_size);
    shadow_map_->begin(setup.map_size);
    shadow_->use();
    shadow_->set("u_view_projection", world_to_map);
    // The sun's view has no mirror, so the faces towards it wind anticlockwise. Only the faces
    // turned away are drawn: a lit face is never compared against its own depth (no acne), and a
    // box's shadow still starts where the box stands on the ground (no gap under walls).
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    draw_instances(casters, {}, world_to_map, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (profiling_) {
        glFinish();
        stats_.shadow_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    }
    return world_to_map;
}

void SceneRenderer::draw_lit(const DrawList& list, const std::vector<MeshInstance>& instances, const LitPass& pass) {
    if (instances.empty()) return;
    // Until the surfaces are made, everything is drawn in its plain colour with the ground's slabs and
    // the houses' windows; then each mesh gets the program of what it shows.
    std::array<std::vector<MeshInstance>, 3> groups;
    std::array<std::vector<SurfaceChoice>, 3> surfaces; // of each group's instances
    const std::array<unsigned, 3> features = surfaces_bound_ ? std::array<unsigned, 3>{0u, lit_surfaces, lit_surfaces | lit_windows}
                                                             : std::array<unsigned, 3>{lit_windows | lit_paving, 0u, 0u};
    for (const MeshInstance& instance : instances) {
        const SurfaceChoice surface = surface_for(instance.mesh, instance.color, Vec3(instance.model[3]));
        const bool textured = surfaces_bound_ && surface.layer >= 0;
        const std::size_t g = textured ? (instance.mesh == MeshId::building ? 2 : 1) : 0;
        groups[g].push_back(instance);
        surfaces[g].push_back(surface);
    }
    const unsigned flash = list.flashes.empty() ? 0u : lit_flash;
    const int taps = pass.world_to_map ? shadow_setup(shadow_quality_).taps : 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].empty()) continue;
        const ShaderProgram& program = lit_program(features[g] | flash, taps);
        program.use();
        program.set("u_view_projection", pass.view_projection);
        set_lights(program, list.lighting, pass.world_to_space, pass.eye, !pass.in_hand);
        set_shadows(program, pass.world_to_map);
        if (flash) set_flash(program, list, pass.in_hand);
        draw_instances(groups[g], surfaces[g], pass.view_projection, !pass.in_hand);
    }
}

const ShaderProgram& SceneRenderer::lit_program(unsigned features, int shadow_taps) {
    // Made when first needed, so the menus' first frame does not wait for programs they never use.
    std::unique_ptr<ShaderProgram>& program = lit_[features % lit_feature_sets][std::clamp(shadow_taps, 0, max_shadow_taps)];
    if (program) return *program;
    const std::string defines = lit_defines(features, shadow_taps);
    program = std::make_unique<ShaderProgram>("lit", (defines + shaders::lit_vertex).c_str(),
                                              (defines + with_look(shaders::lit_fragment)).c_str());
    program->use();
    program->set("u_surfaces", surface_unit);
    program->set("u_shadow_map", shadow_unit);
    static_assert(surface_layers * 2 == 36, "the lit shader's u_tints holds two colours a layer");
    const auto tints = surface_tints();
    program->set("u_tints", tints.data(), static_cast<int>(tints.size()));
    return *program;
}

void SceneRenderer::set_shadows(const ShaderProgram& program, const std::optional<Mat4>& world_to_map) {
    if (!world_to_map) return;
    const ShadowSetup setup = shadow_setup(shadow_quality_);
    program.set("u_shadow_matrix", *world_to_map);
    const float texel = 1.0f / static_cast<float>(setup.map_size);
    // Two taps a side sit a texel apart; with the sampler's own blending of four they span a 3 x 3 patch.
    program.set("u_shadow_spread", texel);
    program.set("u_shadow_reach", setup.distance);
    // About two texels of the map in metres.
    program.set("u_shadow_offset", 5.0f * setup.distance / static_cast<float>(setup.map_size));
    glActiveTexture(GL_TEXTURE0 + shadow_unit);
    glBindTexture(GL_TEXTURE_2D, shadow_map_->texture());
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::set_flash(const ShaderProgram& program, const DrawList& list, bool in_hand) {
    const MuzzleFlash* brightest = nullptr;
    for (const MuzzleFlash& flash : list.flashes)
        if (!brightest || flash.strength > brightest->strength) brightest = &flash;
    if (!brightest || !list.camera) {
        program.set("u_flash_color", Vec3(0));
        return;
    }
    Mat4 camera_to_world = glm::mat4_cast(list.camera->rotation);
    camera_to_world[3] = Vec4(list.camera->position, 1);
    // World space for the level, the camera's turned space for the gun in hand (it sits at the origin there).
    const Mat4 to_space = in_hand ? Mat4(1) : camera_to_world;
    program.set("u_flash_position", Vec3(to_space * brightest->relative * Vec4(0, 0, 0.06f, 1)));
    program.set("u_flash_color", flash_light * brightest->strength);
}

void SceneRenderer::set_lights(const ShaderProgram& program, const Lighting& lighting, const Mat4& world_to_space, const Vec3& eye,
                               bool fog) {
    const glm::mat3 turn(world_to_space);
    program.set("u_sun_direction", glm::normalize(turn * lighting.sun.direction));
    program.set("u_sun_color", lighting.sun.color);
    program.set("u_fill_direction", glm::normalize(turn * lighting.fill.direction));
    program.set("u_fill_color", lighting.fill.color);
    program.set("u_ambient", lighting.ambient);
    set_look(program, lighting, eye, fog);
}

void SceneRenderer::set_look(const ShaderProgram& program, const Lighting& lighting, const Vec3& eye, bool fog) {
    program.set("u_fog_color", lighting.fog_color);
    program.set("u_fog_density", fog ? lighting.fog_density : 0.0f);
    program.set("u_eye", eye);
    program.set("u_viewport", engine::Vec2(static_cast<float>(viewport_width_), static_cast<float>(viewport_height_)));
    program.set("u_exposure", lighting.exposure);
}

void SceneRenderer::draw_sky(const DrawList& list, const Mat4& view_projection) {
    if (!list.sky) return;
    sky_->use();
    sky_->set("u_view_projection", view_projection);
    sky_->set("u_model", *list.sky);
    set_look(*sky_, list.lighting, list.camera->position, false);
    sky_->set("u_zenith", list.lighting.sky_zenith);
    sky_->set("u_horizon", list.lighting.fog_color);
    sky_->set("u_sun_direction", list.lighting.sun.direction);
    sky_->set("u_sun_color", list.lighting.sun.color);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(sky_vao_);
    const auto index = static_cast<std::size_t>(MeshId::sky);
    glDrawArrays(GL_TRIANGLES, mesh_first_[index], mesh_vertices_[index]);
    ++stats_.draw_calls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::draw_instances(const std::vector<MeshInstance>& instances, std::span<const SurfaceChoice> surfaces,
                                   const Mat4& view_projection, bool cull) {
    if (instances.empty()) return;
    const Frustum frustum = frustum_of(view_projection);
    std::array<std::size_t, mesh_count> counts{};
    std::vector<std::size_t> kept;
    kept.reserve(instances.size());
    for (std::size_t k = 0; k < instances.size(); ++k) {
        const MeshInstance& instance = instances[k];
        const auto index = static_cast<std::size_t>(instance.mesh);
        if (cull && frustum.sphere_outside(Vec3(instance.model[3]), mesh_radius_[index] * largest_scale(instance.model))) continue;
        kept.push_back(k);
        ++counts[index];
    }
    std::array<std::size_t, mesh_count> starts{};
    std::size_t total = 0;
    for (const MeshId id : draw_order) {
        starts[static_cast<std::size_t>(id)] = total;
        total += counts[static_cast<std::size_t>(id)];
    }
    staging_.resize(kept.size());
    std::array<std::size_t, mesh_count> next = starts;
    for (const std::size_t k : kept) {
        const MeshInstance& instance = instances[k];
        GpuInstance& gpu = staging_[next[static_cast<std::size_t>(instance.mesh)]++];
        std::memcpy(gpu.model, glm::value_ptr(instance.model), sizeof gpu.model);
        std::memcpy(gpu.color, glm::value_ptr(instance.color), sizeof gpu.color);
        const SurfaceChoice surface = surfaces.empty() ? SurfaceChoice{} : surfaces[k];
        gpu.surface[0] = static_cast<float>(surface.layer);
        gpu.surface[1] = surface.metres;
        gpu.surface[2] = gpu.surface[3] = 0;
    }
    if (staging_.empty()) return;
    glBindVertexArray(mesh_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(GpuInstance)), staging_.data(), GL_STREAM_DRAW);
    for (const MeshId id : draw_order) {
        const auto i = static_cast<std::size_t>(id);
        if (counts[i] == 0) continue;
        for (GLuint column = 0; column < 6; ++column)
            glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                                  byte_offset(starts[i] * sizeof(GpuInstance) + column * 4 * sizeof(float)));
        glDrawArraysInstanced(GL_TRIANGLES, mesh_first_[i], mesh_vertices_[i], static_cast<GLsizei>(counts[i]));
        ++stats_.draw_calls;
    }
    stats_.instances += static_cast<int>(staging_.size());
    glBindVertexArray(0);
}

// Draws the sprites in the order given, so sorting is up to the caller. The particle program must
// be current with its eye and fog uniforms already set.
void SceneRenderer::draw_particles(std::vector<ParticleSprite>& sprites, const Mat4& view_projection, const Vec3& right, const Vec3& up,
                                   bool additive) {
    if (sprites.empty()) return;
    particle_->set("u_view_projection", view_projection);
    particle_->set("u_right", right);
    particle_->set("u_up", up);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    // Sprites are hidden by solid things but write no depth, so their faint edges do not cut holes
    // in one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(quad_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(ParticleSprite)), sprites.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(sprites.size()));
    ++stats_.draw_calls;
    stats_.particles += static_cast<int>(sprites.size());
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::draw_fade(float alpha) {
    // Such an alpha is about a quarter of one step in an 8-bit channel, so the draw would change
    // nothing visible.
    if (alpha <= 0.001f) return;
    // The quad sits at mid depth and would otherwise fail against nearer parts of the scene. The
    // depth test and culling stay off afterwards, and draw() turns them on again.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    overlay_->use();
    overlay_->set("u_color", Vec4(0, 0, 0, std::min(alpha, 1.0f)));
    glBindVertexArray(overlay_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.draw_calls;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

} // namespace window

// The marks' draw.
#include "window/render/decal_renderer.hpp"

#include "window/gl.hpp"
#include "window/render/decal_shader.hpp"
#include "window/render/shaders.hpp"
#include "window/shader_program.hpp"

#include <cmath>
#include <string>

namespace window {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int floats_per_corner = 9;
// Off the face by a few millimetres, on top of the depth offset, so a mark never flickers
// into the surface under it far away.
constexpr float lift = 0.003f;

} // namespace

void decal_vertices(const Decal& decal, std::vector<float>& out) {
    const float c = std::cos(decal.turn), s = std::sin(decal.turn);
    auto corner = [&](float a, float b) {
        const Vec3 at = decal.center + decal.axis_a * a + decal.axis_b * b + decal.normal * lift;
        const Vec2 mark = Vec2(a, b) / decal.radius;
        const Vec2 turned(c * mark.x - s * mark.y, s * mark.x + c * mark.y);
        out.insert(out.end(),
                   {at.x, at.y, at.z, turned.x, turned.y, static_cast<float>(decal.kind), decal.opacity, decal.spread, decal.seed});
    };
    const Vec2 lo = decal.clip_low, hi = decal.clip_high;
    corner(lo.x, lo.y);
    corner(hi.x, lo.y);
    corner(hi.x, hi.y);
    corner(lo.x, lo.y);
    corner(hi.x, hi.y);
    corner(lo.x, hi.y);
}

DecalRenderer::DecalRenderer()
    : program_(std::make_unique<ShaderProgram>("decal", shaders::decal_vertex,
                                               (std::string(shaders::fog_function) + shaders::decal_fragment).c_str())) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    constexpr GLsizei stride = floats_per_corner * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, byte_offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, byte_offset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, byte_offset(5 * sizeof(float)));
    glBindVertexArray(0);
}

DecalRenderer::~DecalRenderer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

int DecalRenderer::draw(const std::vector<Decal>& decals, const engine::Mat4& view_projection, const Vec3& eye, float fog_density) {
    staging_.clear();
    for (const Decal& decal : decals)
        if (decal.opacity > 0) decal_vertices(decal, staging_);
    if (staging_.empty()) return 0;
    program_->use();
    program_->set("u_view_projection", view_projection);
    program_->set("u_eye", eye);
    program_->set("u_fog_density", fog_density);
    // Darkens what is under it: the framebuffer's colour times the mark's.
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -4);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)), staging_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(staging_.size() / floats_per_corner));
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return 1;
}

} // namespace window

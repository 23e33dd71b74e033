// The UI shader and its vertex stream; the shader keeps to what GLSL 3.30 core and ES 3.00 both allow.
#include "window/ui/ui_batch.hpp"

#include "window/gl.hpp"
#include "window/shader_program.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

namespace window {

namespace {

// Collects UI shapes, pictures and glyphs as triangles in one vertex list and draws them together
// until the texture changes. begin() sets the state and must come before the drawing calls, and
// end() sends what is left. Each vertex carries its own mode, shape and fill, so one shader can
// draw boxes, rings, dials and glyphs in the same draw. With the depth test off, later calls cover
// earlier ones. Positions are in pixels with y downwards, which the vertex shader turns over for
// GL.
constexpr const char* vertex_source = R"(layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec4 a_shape;
layout(location = 5) in vec2 a_mode;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_colour;
out vec2 v_local;
out vec4 v_shape;
out vec2 v_mode;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    v_local = a_local;
    v_shape = a_shape;
    v_mode = a_mode;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Three programs from one source: plain shapes, dials and textured quads (pictures in RGBA,
// glyphs as coverage in the red channel). A software rasterizer runs both sides of a branch, so
// a shape must not pay for a texture lookup and an arc tangent it does not use. A shape is a
// rounded box by its signed distance, with a one-pixel soft edge.
constexpr const char* fragment_source = R"(in vec2 v_uv;
in vec4 v_colour;
in vec2 v_local;
in vec4 v_shape;
in vec2 v_mode;
uniform sampler2D u_texture;
out vec4 frag_colour;
float rounded_box(vec2 p, vec2 half_size, float radius) {
    vec2 q = abs(p) - half_size + vec2(radius);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
void main() {
#ifdef TEXTURED
    vec4 texel = texture(u_texture, v_uv);
    frag_colour = v_colour * (v_mode.x > 1.5 ? vec4(1.0, 1.0, 1.0, texel.r) : texel);
#else
    float d = rounded_box(v_local, v_shape.xy, v_shape.z);
    float inside = clamp(0.5 - d, 0.0, 1.0);
    if (v_shape.w > 0.0) inside *= clamp(0.5 + d + v_shape.w, 0.0, 1.0);
#ifdef DIAL
    float turn = atan(v_local.x, -v_local.y) / 6.2831853;
    if (turn < 0.0) turn += 1.0;
    if (turn > v_mode.y) inside = 0.0;
#endif
    frag_colour = vec4(v_colour.rgb, v_colour.a * inside);
#endif
}
)";

std::string with_define(const char* define) { return std::string("#define ") + define + "\n" + fragment_source; }

} // namespace

UiBatch::UiBatch() {
    programs_[shape] = std::make_unique<ShaderProgram>("UI", vertex_source, fragment_source);
    programs_[dial_shape] = std::make_unique<ShaderProgram>("UI dial", vertex_source, with_define("DIAL").c_str());
    programs_[textured] = std::make_unique<ShaderProgram>("UI picture", vertex_source, with_define("TEXTURED").c_str());
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const struct {
        GLuint location;
        GLint count;
        std::size_t offset;
    } attributes[] = {{0, 2, offsetof(Vertex, x)},       {1, 2, offsetof(Vertex, u)},      {2, 4, offsetof(Vertex, r)},
                      {3, 2, offsetof(Vertex, local_x)}, {4, 4, offsetof(Vertex, half_w)}, {5, 2, offsetof(Vertex, mode)}};
    for (const auto& a : attributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(a.offset));
    }
    glBindVertexArray(0);
    programs_[textured]->use();
    programs_[textured]->set("u_texture", 0);
    glUseProgram(0);
}

// The GL context must still be current here, or the deletes have nothing to act on.
UiBatch::~UiBatch() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void UiBatch::begin(int width, int height) {
    vertices_.clear();
    runs_.clear();
    screen_ = engine::Vec2(static_cast<float>(width), static_cast<float>(height));
    glViewport(0, 0, width, height);
}

void UiBatch::end() {
    if (vertices_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    for (const auto& program : programs_) {
        program->use();
        program->set("u_screen", screen_);
    }
    glActiveTexture(GL_TEXTURE0);
    std::optional<Program> in_use;
    std::optional<unsigned> bound;
    for (const Run& run : runs_) {
        if (run.program != in_use) programs_[*(in_use = run.program)]->use();
        if (run.program == textured && run.texture != bound) glBindTexture(GL_TEXTURE_2D, *(bound = run.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

void UiBatch::box(const engine::LayoutBox& b, engine::Color colour, float radius, float outline) {
    quad(b, colour, colour, {}, radius, outline, 0, 2);
}

void UiBatch::gradient(const engine::LayoutBox& b, engine::Color top, engine::Color bottom) { quad(b, top, bottom, {}, 0, 0, 0, 2); }

void UiBatch::dial(const engine::LayoutBox& b, engine::Color colour, float radius, float fill) {
    if (fill <= 0) return;
    // The shader cuts the sweep for a fill below 1, so 2 turns the cut off; 0.25 keeps the quarter
    // from twelve to three o'clock.
    quad(b, colour, colour, {}, radius, 0, 0, fill >= 1 ? 2 : fill);
}

void UiBatch::picture(const engine::LayoutBox& b, engine::Color colour, unsigned texture, UvBox uv) {
    quad(b, colour, colour, uv, 0, 0, 1, 2, texture);
}

void UiBatch::coverage(const engine::LayoutBox& b, engine::Color colour, unsigned texture, UvBox uv) {
    quad(b, colour, colour, uv, 0, 0, 2, 2, texture);
}

void UiBatch::triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color colour) {
    if (colour.a <= 0) return;
    // A shape box far larger than the triangle keeps every pixel of it inside.
    constexpr float whole = 1e6f;
    auto corner = [&](engine::Vec2 p) {
        return Vertex{p.x, p.y, 0, 0, colour.r, colour.g, colour.b, colour.a, 0, 0, whole, whole, 0, 0, 0, 2};
    };
    vertices_.insert(vertices_.end(), {corner(a), corner(b), corner(c)});
    add_to_run(shape, 0, 3);
}

void UiBatch::quad(const engine::LayoutBox& b, engine::Color top, engine::Color bottom, UvBox uv, float radius, float outline, float mode,
                   float fill, unsigned texture) {
    if (b.right <= b.left || b.bottom <= b.top || (top.a <= 0 && bottom.a <= 0)) return;
    const float half_w = (b.right - b.left) / 2;
    const float half_h = (b.bottom - b.top) / 2;
    const float r = std::min(radius, std::min(half_w, half_h));
    auto corner = [&](float x, float y, float u, float v, engine::Color c) {
        return Vertex{x, y, u, v, c.r, c.g, c.b, c.a, x - (b.left + half_w), y - (b.top + half_h), half_w, half_h, r, outline, mode, fill};
    };
    const Vertex top_left = corner(b.left, b.top, uv.u0, uv.v0, top);
    const Vertex top_right = corner(b.right, b.top, uv.u1, uv.v0, top);
    const Vertex bottom_left = corner(b.left, b.bottom, uv.u0, uv.v1, bottom);
    const Vertex bottom_right = corner(b.right, b.bottom, uv.u1, uv.v1, bottom);
    vertices_.insert(vertices_.end(), {top_left, bottom_left, bottom_right, top_left, bottom_right, top_right});
    add_to_run(mode > 0.5f ? textured : fill < 1 ? dial_shape : shape, texture, 6);
}

void UiBatch::add_to_run(Program program, unsigned texture, std::size_t count) {
    if (!runs_.empty() && runs_.back().program == program && runs_.back().texture == texture) {
        runs_.back().count += count;
        return;
    }
    runs_.push_back({program, texture, vertices_.size() - count, count});
}

} // namespace window

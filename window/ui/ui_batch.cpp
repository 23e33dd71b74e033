// The UI shader and its vertex stream; the shader keeps to what GLSL 3.30 core and ES 3.00 both allow.
#include "window/ui/ui_batch.hpp"

#include "window/gl.hpp"
#include "window/shader_program.hpp"

#include <algorithm>
#include <cstddef>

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

// Mode 0 is a plain shape, 1 an RGBA picture, 2 glyph coverage in the red channel. The shape
// is a rounded box by its signed distance, with a one-pixel soft edge.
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
    vec4 colour = v_colour;
    if (v_mode.x > 1.5) {
        colour.a *= texture(u_texture, v_uv).r;
    } else if (v_mode.x > 0.5) {
        colour *= texture(u_texture, v_uv);
    }
    float d = rounded_box(v_local, v_shape.xy, v_shape.z);
    float inside = clamp(0.5 - d, 0.0, 1.0);
    if (v_shape.w > 0.0) inside *= clamp(0.5 + d + v_shape.w, 0.0, 1.0);
    if (v_mode.y < 1.0) {
        float turn = atan(v_local.x, -v_local.y) / 6.2831853;
        if (turn < 0.0) turn += 1.0;
        if (turn > v_mode.y) inside = 0.0;
    }
    frag_colour = vec4(colour.rgb, colour.a * inside);
}
)";

} // namespace

// The vertex array remembers the attribute layout and the buffer behind it, so begin() can restore
// both with one bind. The buffer must be bound before the pointers are set, since they attach to
// whatever is bound at that time.
UiBatch::UiBatch() {
    program_ = std::make_unique<ShaderProgram>("UI", vertex_source, fragment_source);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // Locations and counts must match the layout lines in vertex_source, and the offsets rely on
    // the order of the floats in Vertex: location 4 reads half_w, half_h, radius and outline as
    // one vec4.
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
    program_->use();
    // The value 0 is the texture unit that begin() activates. Setting it once is enough, as a
    // program keeps its uniforms.
    program_->set("u_texture", 0);
    glUseProgram(0);
}

// The GL context must still be current here, or the deletes have nothing to act on.
UiBatch::~UiBatch() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void UiBatch::begin(int width, int height) {
    draw_calls_ = 0;
    vertices_.clear();
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Colour is weighted by the source alpha, but alpha itself is added at full weight: 0.5 over
    // 0.5 gives 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_->use();
    program_->set("u_screen", engine::Vec2(static_cast<float>(width), static_cast<float>(height)));
    glBindVertexArray(vao_);
    // A vertex array does not record this binding, and flush() uploads to whatever is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glActiveTexture(GL_TEXTURE0);
    // Must agree with the bind on the next line, since use_texture() skips binding when the number
    // matches.
    texture_ = 0;
    glBindTexture(GL_TEXTURE_2D, 0);
}

void UiBatch::end() {
    // Has to run before the unbinding, as the draw needs the program and the vertex array.
    flush();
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
    use_texture(texture);
    quad(b, colour, colour, uv, 0, 0, 1, 2);
}

void UiBatch::coverage(const engine::LayoutBox& b, engine::Color colour, unsigned texture, UvBox uv) {
    use_texture(texture);
    quad(b, colour, colour, uv, 0, 0, 2, 2);
}

void UiBatch::triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color colour) {
    if (colour.a <= 0) return;
    // A shape box far larger than the triangle keeps every pixel of it inside.
    constexpr float whole = 1e6f;
    auto corner = [&](engine::Vec2 p) {
        return Vertex{p.x, p.y, 0, 0, colour.r, colour.g, colour.b, colour.a, 0, 0, whole, whole, 0, 0, 0, 2};
    };
    vertices_.insert(vertices_.end(), {corner(a), corner(b), corner(c)});
}

void UiBatch::quad(const engine::LayoutBox& b, engine::Color top, engine::Color bottom, UvBox uv, float radius, float outline, float mode,
                   float fill) {
    if (b.right <= b.left || b.bottom <= b.top || (top.a <= 0 && bottom.a <= 0)) return;
    const float half_w = (b.right - b.left) / 2;
    const float half_h = (b.bottom - b.top) / 2;
    // Pictures and glyphs reach the edge of their box; only shapes get the soft edge.
    const float shape_slack = mode > 0.5f ? 1.0f : 0.0f;
    // Limits the radius to half the shorter side: a box of 40 by 20 with radius 15 gets 10 and
    // ends in half circles.
    const float r = std::min(radius, std::min(half_w, half_h));
    auto corner = [&](float x, float y, float u, float v, engine::Color c) {
        return Vertex{x,
                      y,
                      u,
                      v,
                      c.r,
                      c.g,
                      c.b,
                      c.a,
                      x - (b.left + half_w),
                      y - (b.top + half_h),
                      half_w + shape_slack,
                      half_h + shape_slack,
                      r,
                      outline,
                      mode,
                      fill};
    };
    const Vertex top_left = corner(b.left, b.top, uv.u0, uv.v0, top);
    const Vertex top_right = corner(b.right, b.top, uv.u1, uv.v0, top);
    const Vertex bottom_left = corner(b.left, b.bottom, uv.u0, uv.v1, bottom);
    const Vertex bottom_right = corner(b.right, b.bottom, uv.u1, uv.v1, bottom);
    vertices_.insert(vertices_.end(), {top_left, bottom_left, bottom_right, top_left, bottom_right, top_right});
}

// Queued vertices belong to the texture still bound, so they are drawn before the switch. Plain
// boxes skip this call and join the open batch, as their mode does not sample the texture.
void UiBatch::use_texture(unsigned texture) {
    if (texture == texture_) return;
    flush();
    texture_ = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void UiBatch::flush() {
    if (vertices_.empty()) return;
    // Gives the buffer a new store for every batch, so the driver need not wait for a draw that
    // still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++draw_calls_;
    vertices_.clear();
}

} // namespace window

// The debug line shader and its one streamed buffer.
#include "window/dev_overlay/line_renderer.hpp"

#include "window/gl.hpp"
#include "window/shader_program.hpp"

#include <cstddef>

namespace window {

namespace {

constexpr const char* line_vertex = R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_colour;
uniform mat4 u_view_projection;
out vec4 v_colour;
void main() {
    v_colour = a_colour;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

constexpr const char* line_fragment = R"(in vec4 v_colour;
out vec4 frag_color;
void main() { frag_color = v_colour; }
)";

} // namespace

LineRenderer::LineRenderer() : program_(std::make_unique<ShaderProgram>("debug line", line_vertex, line_fragment)) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), byte_offset(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), byte_offset(offsetof(LineVertex, colour)));
    glBindVertexArray(0);
}

LineRenderer::~LineRenderer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void LineRenderer::draw(const DebugLines& lines, const engine::Mat4& view_projection) {
    if (lines.vertices().empty()) return;
    program_->use();
    program_->set("u_view_projection", view_projection);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.vertices().size() * sizeof(LineVertex)), lines.vertices().data(),
                 GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.vertices().size()));
    glBindVertexArray(0);
}

} // namespace window

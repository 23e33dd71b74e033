// Compiling and linking the renderer's shaders.
#include "window/shader_program.hpp"

#include "window/gl.hpp"
#include "window/gl_api.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <stdexcept>
#include <vector>

namespace window {

namespace {

// Builds a GL program from a vertex and a fragment source and sets its uniforms by name. Each
// stage is compiled with the header for the current GL flavour in front, then both are linked, and
// a failure at either step frees the GL objects made so far and throws with the driver's log. The
// constructor and destructor need a current GL context, and the setters need use() called first.
std::string info_log(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length counts the closing zero and may be 0 when there is no log; one zero byte at least
    // keeps the result a valid empty string.
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, text.data()) : glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint compile(const std::string& name, GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    // GL joins the two strings into one source. Null lengths mean that both end in a zero byte.
    const char* parts[] = {shader_header(gl_api()), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    // The log belongs to the shader, so it is read before the shader is deleted.
    const std::string log = info_log(shader, false);
    glDeleteShader(shader);
    throw std::runtime_error("the graphics driver refused the " + name + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                             " shader: " + log);
}

} // namespace

ShaderProgram::ShaderProgram(const char* name, const char* vertex_source, const char* fragment_source) : name_(name) {
    const GLuint vertex = compile(name_, GL_VERTEX_SHADER, vertex_source);
    GLuint fragment = 0;
    try {
        fragment = compile(name_, GL_FRAGMENT_SHADER, fragment_source);
    } catch (...) {
        // The destructor will not run after a throw here, so the vertex shader is released by
        // hand.
        glDeleteShader(vertex);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
    glLinkProgram(id_);
    // Attached shaders are merely marked for deletion and go away with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok) return;
    const std::string log = info_log(id_, true);
    glDeleteProgram(id_);
    throw std::runtime_error("the graphics driver could not link the " + name_ + " shaders: " + log);
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(id_); }

void ShaderProgram::use() const { glUseProgram(id_); }

// Gives -1 for a name the linked program does not use, and GL silently ignores a value set at -1.
// A misspelt uniform therefore shows no error.
int ShaderProgram::location(const char* uniform) const { return glGetUniformLocation(id_, uniform); }

void ShaderProgram::set(const char* uniform, const engine::Mat4& value) const {
    glUniformMatrix4fv(location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

void ShaderProgram::set(const char* uniform, const engine::Vec3& value) const { glUniform3fv(location(uniform), 1, glm::value_ptr(value)); }

void ShaderProgram::set(const char* uniform, const engine::Vec4& value) const { glUniform4fv(location(uniform), 1, glm::value_ptr(value)); }

void ShaderProgram::set(const char* uniform, const engine::Vec2& value) const { glUniform2fv(location(uniform), 1, glm::value_ptr(value)); }

void ShaderProgram::set(const char* uniform, const engine::Vec3* values, int count) const {
    glUniform3fv(location(uniform), count, glm::value_ptr(values[0]));
}

void ShaderProgram::set(const char* uniform, float value) const { glUniform1f(location(uniform), value); }

void ShaderProgram::set(const char* uniform, int value) const { glUniform1i(location(uniform), value); }

} // namespace window

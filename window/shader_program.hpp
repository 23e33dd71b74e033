// A linked GLSL program, for the scene renderer and the UI alike; compile and link failures
// throw with the driver's log.
#pragma once

#include "engine/math.hpp"

#include <string>

namespace window {

class ShaderProgram {
public:
    ShaderProgram(const char* name, const char* vertex_source, const char* fragment_source);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void use() const;
    void set(const char* uniform, const engine::Mat4& value) const;
    void set(const char* uniform, const engine::Vec3& value) const;
    void set(const char* uniform, const engine::Vec4& value) const;
    void set(const char* uniform, const engine::Vec2& value) const;
    void set(const char* uniform, float value) const;
    void set(const char* uniform, int value) const;                             // a sampler's texture unit
    void set(const char* uniform, const engine::Vec3* values, int count) const; // an array

private:
    int location(const char* uniform) const;

    std::string name_;
    unsigned id_ = 0;
};

} // namespace window

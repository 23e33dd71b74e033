// Draws the overlay's debug lines over the 3D scene with a shader of its own: no depth test,
// so an outline inside a wall still shows.
#pragma once

#include "engine/math.hpp"
#include "window/dev_overlay/debug_lines.hpp"

#include <memory>

namespace window {

class ShaderProgram;

class LineRenderer {
public:
    // Needs a current GL context; throws when the shader is refused.
    LineRenderer();
    ~LineRenderer();
    LineRenderer(const LineRenderer&) = delete;
    LineRenderer& operator=(const LineRenderer&) = delete;

    void draw(const DebugLines& lines, const engine::Mat4& view_projection);

private:
    std::unique_ptr<ShaderProgram> program_;
    unsigned vao_ = 0, vbo_ = 0;
};

} // namespace window

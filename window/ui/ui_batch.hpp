// Batches UI quads (rounded boxes, rings, pictures, glyphs, dials) into one vertex upload and
// few GL draw calls, in the order they were asked for.
#pragma once

#include "engine/math.hpp"
#include "engine/ui/ui_layout.hpp"

#include <memory>
#include <vector>

namespace window {

class ShaderProgram;

struct UvBox {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class UiBatch {
public:
    // Needs a current GL 3.3 context.
    UiBatch();
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    void begin(int width, int height);
    // Draws everything asked for since begin, blended, with depth test and culling off.
    void end();

    // A box with corners of `radius` pixels; with `outline` > 0 only a border that wide.
    void box(const engine::LayoutBox& box, engine::Color colour, float radius = 0, float outline = 0);
    // A box shaded from `top` down to `bottom`.
    void gradient(const engine::LayoutBox& box, engine::Color top, engine::Color bottom);
    // Of the box, only the part swept clockwise from twelve o'clock through `fill` (0..1) of a turn.
    void dial(const engine::LayoutBox& box, engine::Color colour, float radius, float fill);
    // An RGBA texture tinted by `colour`.
    void picture(const engine::LayoutBox& box, engine::Color colour, unsigned texture, UvBox uv);
    // A one-channel coverage texture (glyphs) in `colour`.
    void coverage(const engine::LayoutBox& box, engine::Color colour, unsigned texture, UvBox uv);
    // A flat triangle in screen pixels (no soft edge), for shapes that are not boxes.
    void triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color colour);

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float local_x, local_y;
        float half_w, half_h, radius, outline;
        float mode, fill;
    };
    enum Program { shape, dial_shape, textured, program_count };
    // Consecutive vertices drawn by one program with one texture.
    struct Run {
        Program program;
        unsigned texture;
        std::size_t first, count;
    };
    void quad(const engine::LayoutBox& box, engine::Color top, engine::Color bottom, UvBox uv, float radius, float outline, float mode,
              float fill, unsigned texture = 0);
    void add_to_run(Program program, unsigned texture, std::size_t count);

    std::unique_ptr<ShaderProgram> programs_[program_count];
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    engine::Vec2 screen_;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
};

} // namespace window

// The drawn frame read back from the GPU, as the engine's picture (rows top to bottom).
#pragma once

#include "engine/texture.hpp"

namespace window {

// The back buffer, before it is shown; every pixel opaque.
engine::Texture read_frame(int width, int height);

// The picture at another size, each pixel the average of the ones it covers (shrinking keeps
// text legible where dropping pixels would not).
engine::Texture resized(const engine::Texture& picture, int width, int height);

// OpenGL's rows run bottom to top; the engine's run top to bottom.
void flip_rows(engine::Texture& picture);

} // namespace window

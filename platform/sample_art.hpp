// Generated stand-in promotion art: a still picture (gradient, shapes, a pattern; no
// lettering) and a short looping animation, the same for the same seed.
#pragma once

#include "engine/texture.hpp"
#include "platform/gif_encoder.hpp"
#include "platform/outcome.hpp"

#include <cstdint>
#include <vector>

namespace platform {

// Sizes from 1 to 4096 pixels; others throw std::invalid_argument.
engine::Texture make_sample_picture(int width, int height, std::uint32_t seed);
Outcome<std::vector<std::uint8_t>> make_sample_picture_png(int width, int height, std::uint32_t seed);

// A ball bouncing over a striped gradient, `frame_count` frames of 0.1 s, looping forever.
// Sizes from 1 to 1024 pixels, 1 to 500 frames; others throw std::invalid_argument.
GifIndexedAnimation make_sample_animation(int width, int height, int frame_count, std::uint32_t seed);
Outcome<std::vector<std::uint8_t>> make_sample_animation_gif(int width, int height, int frame_count, std::uint32_t seed);

} // namespace platform

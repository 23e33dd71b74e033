// GIF animations (giflib) decoded record by record into whole-screen frames, with every
// size, rectangle, colour index and the frame count checked against limits first.
#pragma once

#include "engine/texture.hpp"
#include "platform/outcome.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct GifLimits {
    int max_width = 1024;
    int max_height = 1024;
    int max_frames = 500;
    // All composed frames together, RGBA8.
    std::size_t max_total_bytes = 128u * 1024 * 1024;
    // The largest file the player reads at all.
    std::size_t max_file_bytes = 8u * 1024 * 1024;
};

struct GifFrame {
    // The whole logical screen as it looks while this frame shows.
    std::shared_ptr<const engine::Texture> picture;
    double delay_seconds = 0.1;
};

struct GifAnimation {
    int width = 0;
    int height = 0;
    std::vector<GifFrame> frames;
    // From the NETSCAPE2.0 block: 0 repeats forever, -1 when the file does not say.
    int loop_count = -1;

    double duration_seconds() const;
};

// Shorter delays than this are read as 0.1 s, as browsers do: files that ask for 0 or
// 0.01 s were made for viewers that never honoured them.
inline constexpr double gif_min_delay_seconds = 0.02;
inline constexpr double gif_default_delay_seconds = 0.1;

class GifDecoder {
public:
    enum class Progress { frame_ready, finished, failed };

    GifDecoder(std::vector<std::uint8_t> bytes, GifLimits limits = {});
    ~GifDecoder();
    GifDecoder(const GifDecoder&) = delete;
    GifDecoder& operator=(const GifDecoder&) = delete;

    // Reads records up to and including the next image and composes it. After `finished`
    // or `failed` it keeps answering the same.
    Progress next();
    // Why decoding failed; empty otherwise.
    const std::string& error() const;
    int width() const;
    int height() const;
    std::size_t frames_decoded() const;
    // The frames so far; the whole animation once `next` has said finished.
    GifAnimation take_animation();

private:
    struct State;
    std::unique_ptr<State> state_;
};

Outcome<GifAnimation> decode_gif(std::span<const std::uint8_t> bytes, const GifLimits& limits = {});

} // namespace platform

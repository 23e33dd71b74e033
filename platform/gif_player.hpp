// The animated-picture player: loads a GIF file a few frames per engine frame and plays
// its frames, with their delays, on a UI image.
#pragma once

#include "engine/object.hpp"
#include "engine/texture.hpp"
#include "platform/gif_decoder.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
}

namespace platform {

class GifPlayer : public engine::Component {
public:
    static constexpr std::string_view type_name = "GifPlayer";
    static void describe(engine::ClassBuilder<GifPlayer>& c);

    // The object whose Image shows the frames; empty: this object.
    engine::ObjectRef image;
    bool loop = true;
    float pixels_per_unit = 100.0f;
    // Decoding pauses for the next engine frame once this many pixels are composed, so a
    // large file does not stall one frame.
    int decode_pixels_per_frame = 1 << 20;
    GifLimits limits;

    GifPlayer();
    ~GifPlayer() override;

    // Loads the file and, with `autoplay`, starts playing it. The routine always ends:
    // true once the first frame shows; false after the player's own error line when the
    // file is missing or damaged (the image then shows nothing), or when a later load
    // replaced this one or the player went away.
    engine::Routine<bool> load_and_play(std::string path, bool autoplay = true);

    void play();
    void pause();
    // Back to the first frame, not playing.
    void stop();

    bool playing() const { return playing_; }
    bool loaded() const { return !sprites_.empty(); }
    std::size_t frame_index() const { return frame_; }
    std::size_t frame_count() const { return sprites_.size(); }
    const std::vector<double>& delays() const { return delays_; }
    const std::string& last_error() const { return last_error_; }

    void update() override;

private:
    engine::Image* target_image() const;
    void show_frame(std::size_t index);
    void clear();
    bool fail(const std::string& path, const std::string& why);

    std::vector<std::shared_ptr<const engine::Sprite>> sprites_;
    std::vector<double> delays_;
    std::size_t frame_ = 0;
    double shown_for_ = 0;
    bool playing_ = false;
    std::uint64_t load_generation_ = 0;
    std::string last_error_;
    // Load routines may run on another object than the player; they check this before
    // touching the player after a wait.
    std::shared_ptr<int> alive_;
};

} // namespace platform

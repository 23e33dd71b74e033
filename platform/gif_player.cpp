// The GIF player component.
#include "platform/gif_player.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/ui/image.hpp"
#include "platform/image_file.hpp"

namespace platform {

void GifPlayer::describe(engine::ClassBuilder<GifPlayer>& c) {
    c.field("image", &GifPlayer::image)
        .field("loop", &GifPlayer::loop)
        .field("pixels_per_unit", &GifPlayer::pixels_per_unit)
        .field("decode_pixels_per_frame", &GifPlayer::decode_pixels_per_frame);
}

// Loads a GIF into sprites with matching delays and steps through them by elapsed time.
// load_and_play decodes over several engine frames and swaps the result in only when it is
// complete, so an earlier animation keeps playing until then. update picks the current frame and
// show_frame hands its sprite to the target image. sprites_ and delays_ are filled and cleared
// together and share one index.
GifPlayer::GifPlayer() : alive_(std::make_shared<int>(0)) {}

GifPlayer::~GifPlayer() = default;

// May return null when the object has no Image; the callers test for that and playback goes on
// without a picture.
engine::Image* GifPlayer::target_image() const {
    if (engine::Object* other = image.get()) return other->get<engine::Image>();
    return object().get<engine::Image>();
}

void GifPlayer::show_frame(std::size_t index) {
    frame_ = index;
    shown_for_ = 0;
    if (engine::Image* target = target_image()) target->runtime_sprite = index < sprites_.size() ? sprites_[index] : nullptr;
}

void GifPlayer::clear() {
    sprites_.clear();
    delays_.clear();
    playing_ = false;
    frame_ = 0;
    shown_for_ = 0;
    if (engine::Image* target = target_image()) target->runtime_sprite = nullptr;
}

bool GifPlayer::fail(const std::string& path, const std::string& why) {
    last_error_ = why;
    clear();
    app().log().error("GifPlayer: cannot play " + path + ": " + why);
    return false;
}

engine::Routine<bool> GifPlayer::load_and_play(std::string path, bool autoplay) {
    // Each call makes older loads stale; one that is still waiting sees the changed number and
    // ends without touching the player.
    const std::uint64_t generation = ++load_generation_;
    const std::weak_ptr<int> alive = alive_;
    last_error_.clear();

    if (path.empty()) co_return fail(path, "no file given");
    auto bytes = read_file_bytes(path, limits.max_file_bytes);
    if (!bytes) co_return fail(path, bytes.error());

    GifDecoder decoder(std::move(*bytes), limits);
    long budget = decode_pixels_per_frame;
    for (;;) {
        const GifDecoder::Progress progress = decoder.next();
        if (progress == GifDecoder::Progress::failed) co_return fail(path, decoder.error());
        if (progress == GifDecoder::Progress::finished) break;
        // With the default budget of 1048576 pixels and a 512 x 512 screen (262144), the fourth
        // frame brings it to 0 and the routine waits.
        budget -= static_cast<long>(decoder.width()) * decoder.height();
        if (budget > 0) continue;
        co_await engine::next_frame();
        // The order matters: load_generation_ is a member and may be read only once `alive` shows
        // that the player still exists.
        if (alive.expired() || generation != load_generation_) co_return false;
        budget = decode_pixels_per_frame;
    }

    GifAnimation animation = decoder.take_animation();
    clear();
    for (auto& frame : animation.frames) {
        sprites_.push_back(
            std::make_shared<const engine::Sprite>(engine::make_sprite(std::move(frame.picture), {0.5f, 0.5f}, pixels_per_unit)));
        delays_.push_back(frame.delay_seconds);
    }
    show_frame(0);
    playing_ = autoplay;
    co_return true;
}

void GifPlayer::play() {
    if (!sprites_.empty()) playing_ = true;
}

void GifPlayer::pause() { playing_ = false; }

void GifPlayer::stop() {
    playing_ = false;
    if (!sprites_.empty()) show_frame(0);
}

void GifPlayer::update() {
    if (!playing_ || sprites_.empty()) return;
    shown_for_ += app().time().delta_time();
    std::size_t frame = frame_;
    // Local copies, because show_frame resets shown_for_ to 0; the remainder is stored after that
    // call. With delays of 0.1 s and 0.25 s shown, two frames pass and about 0.05 s is kept.
    double shown = shown_for_;
    // One long frame time may pass several frames, but never more than the whole animation.
    for (std::size_t passed = 0; shown >= delays_[frame] && passed < sprites_.size(); ++passed) {
        shown -= delays_[frame];
        if (frame + 1 < sprites_.size()) {
            ++frame;
        } else if (loop) {
            frame = 0;
        } else {
            playing_ = false;
            shown = 0;
            break;
        }
    }
    // After a very long stall the time still left over is dropped, so that later updates do not
    // race to catch up.
    if (shown >= delays_[frame]) shown = 0;
    if (frame != frame_) show_frame(frame);
    shown_for_ = shown;
}

} // namespace platform

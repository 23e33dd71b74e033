// Audio sources and the global pause.
#include "engine/audio.hpp"

#include "engine/application.hpp"
#include "engine/component_class.hpp"

#include <algorithm>

namespace engine {

namespace {
constexpr std::size_t max_history = 256;
} // namespace

void Audio::set_paused(bool paused) {
    paused_ = paused;
    if (backend_) backend_->set_paused(paused);
}

void Audio::record(Played played) {
    if (history_.size() >= max_history) history_.erase(history_.begin(), history_.begin() + max_history / 2);
    history_.push_back(std::move(played));
}

void Audio::play_clip_at_point(std::string_view clip, const Vec3& position, float volume, const SpatialSettings& spatial) {
    record({std::string(clip), volume, true, position});
    if (backend_) backend_->play(clip, volume, false, &position, spatial, nullptr);
}

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake);
}

void AudioSource::awake() {
    if (play_on_awake) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::play() {
    playing_ = true;
    Audio& audio = app().audio();
    const Vec3 position = transform().position();
    audio.record({clip, volume, false, position});
    if (audio.backend()) audio.backend()->play(clip, volume, loop, spatial.spatial_blend > 0 ? &position : nullptr, spatial, this);
    // Without a device a one-time sound ends at once; a looping one plays until stopped.
    if (!loop && !audio.backend()) playing_ = false;
}

void AudioSource::play_one_shot(std::string_view one_shot_clip, float volume_scale) {
    Audio& audio = app().audio();
    const Vec3 position = transform().position();
    audio.record({std::string(one_shot_clip), volume * volume_scale, false, position});
    if (audio.backend()) audio.backend()->play(one_shot_clip, volume * volume_scale, false, nullptr, spatial, nullptr);
}

void AudioSource::stop() {
    if (!playing_) return;
    playing_ = false;
    if (auto* backend = app().audio().backend()) backend->stop(this);
}

void AudioSource::set_volume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    if (auto* backend = app().audio().backend()) backend->set_volume(this, volume);
}

} // namespace engine

// Audio sources, the global pause, and the end of one-time sounds reported by a backend.
#include "engine/audio.hpp"

#include "engine/application.hpp"
#include "engine/component_class.hpp"
#include "engine/component_fields.hpp"

#include <algorithm>

namespace engine {

namespace {
// Tracks which sources have a voice on the backend and keeps a bounded record of what was played.
// A source's audio_ pointer and its entry in sounding_ are set and cleared together, so the
// backend's end reports and the source's destructor agree on who has a voice. Without a backend,
// plays are still recorded.
constexpr std::size_t max_history = 256;
} // namespace

void Audio::set_paused(bool paused) {
    // The flag is kept without a backend too, so that set_backend can apply it later.
    paused_ = paused;
    if (backend_) backend_->set_paused(paused);
}

void Audio::set_backend(AudioBackend* backend) {
    // Setting the same backend again must not cut off the voices it is playing.
    if (backend == backend_) return;
    for (AudioSource* source : sounding_) {
        source->audio_ = nullptr;
        // A looping source still counts as playing after the change, though it has no voice until
        // it is played again.
        if (!source->loop) source->playing_ = false;
    }
    sounding_.clear();
    backend_ = backend;
    // A pause set before the device came keeps holding.
    if (backend_ && paused_) backend_->set_paused(true);
}

void Audio::poll() {
    if (backend_) backend_->poll(*this);
}

void Audio::voice_finished(const void* source) {
    // The pointer is only compared until it is found in the list, so a report for a destroyed
    // source never touches that source.
    const auto found = std::find(sounding_.begin(), sounding_.end(), source);
    if (found == sounding_.end()) return;
    AudioSource* ended = *found;
    sounding_.erase(found);
    ended->audio_ = nullptr;
    ended->playing_ = false;
}

void Audio::sounding(AudioSource& source) {
    source.audio_ = this;
    // A source played again keeps its single entry.
    if (std::find(sounding_.begin(), sounding_.end(), &source) == sounding_.end()) sounding_.push_back(&source);
}

void Audio::silent(AudioSource& source) {
    source.audio_ = nullptr;
    std::erase(sounding_, &source);
}

void Audio::record(Played played) {
    // At 256 entries the oldest 128 go at once, so the remaining ones are moved once per 128
    // records instead of on each.
    if (history_.size() >= max_history) history_.erase(history_.begin(), history_.begin() + max_history / 2);
    history_.push_back(std::move(played));
}

void Audio::play_clip_at_point(std::string_view clip, const Vec3& position, float volume, const SpatialSettings& spatial, float pitch) {
    record({std::string(clip), volume, true, position, pitch});
    if (backend_) backend_->play(clip, volume, pitch, false, &position, spatial, nullptr);
}

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake);
}

AudioSource::~AudioSource() {
    // Uses the stored pointer instead of app(), and a source without a voice has nothing to undo.
    if (!audio_) return;
    Audio& audio = *audio_;
    audio.silent(*this);
    if (audio.backend()) audio.backend()->stop(this);
}

void AudioSource::awake() {
    if (play_on_awake) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::play() {
    playing_ = true;
    Audio& audio = app().audio();
    const Vec3 position = transform().position();
    audio.record({clip, volume, false, position, pitch});
    if (!audio.backend()) {
        // Without a device a one-time sound ends at once; a looping one plays until stopped.
        playing_ = loop;
        return;
    }
    // Listed before the backend starts, so that an end report can find the source.
    audio.sounding(*this);
    // A spatial blend of 0 passes no position, which makes the sound flat.
    audio.backend()->play(clip, volume, pitch, loop, spatial.spatial_blend > 0 ? &position : nullptr, spatial, this);
}

void AudioSource::play_one_shot(std::string_view one_shot_clip, float volume_scale) {
    Audio& audio = app().audio();
    const Vec3 position = transform().position();
    audio.record({std::string(one_shot_clip), volume * volume_scale, false, position, pitch});
    // The null source leaves this source's own voice and playing state alone; volume 0.5 with
    // scale 0.5 plays at 0.25.
    if (audio.backend()) audio.backend()->play(one_shot_clip, volume * volume_scale, pitch, false, nullptr, spatial, nullptr);
}

void AudioSource::stop() {
    if (!playing_) return;
    playing_ = false;
    Audio& audio = app().audio();
    audio.silent(*this);
    if (audio.backend()) audio.backend()->stop(this);
}

bool AudioSource::is_playing() const {
    // Polling here lets voice_finished clear playing_ before it is returned, so the answer does
    // not wait for another poll.
    if (playing_ && audio_) audio_->poll();
    return playing_;
}

void AudioSource::set_volume(float value) {
    // Values are limited to 0 to 1, so 1.5 is stored as 1 and used by later plays too.
    volume = std::clamp(value, 0.0f, 1.0f);
    if (auto* backend = app().audio().backend()) backend->set_volume(this, volume);
}

} // namespace engine

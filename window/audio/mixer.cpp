// The software mixer: linear-interpolating resampler per voice, then master volume and clamp.
#include "window/audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace window {

namespace {

// Reads a clip between its frames; past the end a one-time clip is silent and a looping
// one continues from its start.
float sample_at(const Clip& clip, int frame, int channel, bool loop) {
    const int frames = clip.frames();
    // The interpolation in mix also asks for the frame after the last one, so frame can equal
    // frames here. In a 100-frame clip, frame 100 reads as 0 for a one-time clip and as frame 0
    // for a loop.
    if (frame >= frames) {
        if (!loop) return 0.0f;
        frame %= frames;
    }
    // Frames are interleaved. A mono clip has only channel 0, and the min turns a request for
    // channel 1 back to it, so both ears get the same sample.
    return clip.samples[static_cast<std::size_t>(frame) * clip.channels + std::min(channel, clip.channels - 1)];
}

} // namespace

Mixer::Mixer(int max_voices) : max_voices_(std::max(max_voices, 1)) {
    // The device thread must not allocate while it mixes.
    voices_.reserve(static_cast<std::size_t>(max_voices_));
    finished_.reserve(static_cast<std::size_t>(max_voices_) * 4);
}

void Mixer::play(VoiceRequest request) {
    std::lock_guard lock(mutex_);
    // Comes before the playable check, so even a request that cannot play ends the tag's earlier
    // voice.
    forget_tag(request.tag);
    const bool playable = request.clip && request.clip->frames() > 0 && request.clip->rate > 0;
    if (!playable || (static_cast<int>(voices_.size()) >= max_voices_ && !make_room())) {
        // The owner of a dropped one-time sound still hears of an end through take_finished, as if
        // it had played out. A dropped loop reports nothing.
        if (request.tag && !request.loop) finished_.push_back(request.tag);
        return;
    }
    Voice voice;
    voice.clip = std::move(request.clip);
    voice.volume = std::max(request.volume, 0.0f);
    voice.pitch = std::clamp(request.pitch, 0.0f, highest_pitch);
    voice.loop = request.loop;
    voice.positional = request.positional;
    voice.at = request.position;
    voice.spatial = request.spatial;
    voice.tag = request.tag;
    voice.order = next_order_++;
    voices_.push_back(std::move(voice));
}

void Mixer::stop(const void* tag) {
    if (!tag) return;
    std::lock_guard lock(mutex_);
    forget_tag(tag);
}

void Mixer::set_volume(const void* tag, float volume) {
    if (!tag) return;
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_)
        if (voice.tag == tag) voice.volume = std::max(volume, 0.0f);
}

void Mixer::set_paused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

void Mixer::set_master_volume(float volume) {
    std::lock_guard lock(mutex_);
    master_volume_ = std::max(volume, 0.0f);
}

void Mixer::set_listener(const engine::Vec3& position, const engine::Quat& rotation) {
    std::lock_guard lock(mutex_);
    listener_.position = position;
    // Only the right axis matters for panning. It is kept at unit length because voice_gain reads
    // its dot product as a side from -1 to 1; a zero-length result falls back to the default axis.
    const engine::Vec3 right = rotation * engine::vec3_right;
    const float length = glm::length(right);
    listener_.right = length > 0 ? right / length : engine::vec3_right;
}

void Mixer::render(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels, 0.0f);
    std::lock_guard lock(mutex_);
    if (paused_) return;
    for (std::size_t i = 0; i < voices_.size();) {
        if (mix(voices_[i], out, frames)) {
            ++i;
            continue;
        }
        finish(voices_[i]);
        voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (int i = 0; i < frames * channels; ++i)
        out[i] = std::clamp(out[i] * master_volume_, -1.0f, 1.0f);
}

bool Mixer::mix(Voice& voice, float* out, int frames) const {
    const Clip& clip = *voice.clip;
    // Clip frames to move per output frame: a 24000 Hz clip at pitch 1 steps by 0.5, at pitch 4 by
    // 2.
    const double step = static_cast<double>(voice.pitch) * clip.rate / sample_rate;
    // A voice at pitch 0 stands still, as silent as a stopped tape.
    if (step <= 0) return true;
    const StereoGain gain = voice_gain(listener_, voice.positional ? &voice.at : nullptr, voice.spatial);
    const float left = gain.left * voice.volume;
    const float right = gain.right * voice.volume;
    const double length = clip.frames();
    for (int i = 0; i < frames; ++i) {
        if (voice.position >= length) {
            if (!voice.loop) return false;
            // Keeps the overshoot rather than restarting at 0, so the loop stays in time: position
            // 100.5 in a 100-frame clip becomes 0.5.
            voice.position = std::fmod(voice.position, length);
        }
        const int frame = static_cast<int>(voice.position);
        // At position 10.25 the output is 0.75 of frame 10 plus 0.25 of frame 11.
        const float t = static_cast<float>(voice.position - frame);
        const float l = sample_at(clip, frame, 0, voice.loop) * (1 - t) + sample_at(clip, frame + 1, 0, voice.loop) * t;
        const float r = sample_at(clip, frame, 1, voice.loop) * (1 - t) + sample_at(clip, frame + 1, 1, voice.loop) * t;
        out[2 * i] += l * left;
        out[2 * i + 1] += r * right;
        voice.position += step;
    }
    // Reports a one-time voice that ran out exactly with this buffer now, instead of one render
    // later.
    return voice.loop || voice.position < length;
}

void Mixer::finish(const Voice& voice) {
    if (voice.tag && !voice.loop) finished_.push_back(voice.tag);
}

// A tag's old voice and any end it has not yet reported give way to what comes next.
void Mixer::forget_tag(const void* tag) {
    // Untagged voices all share the null tag, so without this check one untagged play would remove
    // every other. The caller already holds mutex_, which is not recursive, so the private helpers
    // must not lock it again.
    if (!tag) return;
    std::erase_if(voices_, [&](const Voice& voice) { return voice.tag == tag; });
    std::erase(finished_, tag);
}

bool Mixer::make_room() {
    auto oldest = voices_.end();
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
        if (!it->loop && (oldest == voices_.end() || it->order < oldest->order)) oldest = it;
    if (oldest == voices_.end()) return false;
    // Must come before the erase, which destroys the voice that oldest points to.
    finish(*oldest);
    voices_.erase(oldest);
    return true;
}

std::vector<const void*> Mixer::take_finished() {
    std::lock_guard lock(mutex_);
    // Copied rather than moved out, so that clear leaves finished_ its reserved capacity for the
    // device thread.
    std::vector<const void*> taken = finished_;
    finished_.clear();
    return taken;
}

int Mixer::voice_count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

} // namespace window

// The software mixer behind the sound device: voices summed into 48 kHz float stereo.
#pragma once

#include "engine/audio.hpp"
#include "engine/math.hpp"
#include "window/audio/clip.hpp"
#include "window/audio/spatial.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace window {

struct VoiceRequest {
    std::shared_ptr<const Clip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool positional = false;
    engine::Vec3 position{0, 0, 0};
    engine::SpatialSettings spatial{};
    // Who may stop the voice and hears of its end; null for a one-shot nobody follows.
    const void* tag = nullptr;
};

// Every member may be called from any thread: the device thread renders while the main
// thread plays, stops and moves the listener.
class Mixer {
public:
    static constexpr int sample_rate = 48000;
    static constexpr int channels = 2;
    static constexpr int default_voices = 32;
    static constexpr float highest_pitch = 4.0f;

    explicit Mixer(int max_voices = default_voices);

    // A tagged request replaces the tag's voice. With every voice busy the oldest one-time
    // voice makes room; when all of them loop, the new sound is dropped.
    void play(VoiceRequest request);
    void stop(const void* tag);
    void set_volume(const void* tag, float volume);
    void set_paused(bool paused);
    void set_master_volume(float volume);
    void set_listener(const engine::Vec3& position, const engine::Quat& rotation);

    // Writes `frames` interleaved stereo frames, clamped to -1 .. 1. While paused it writes
    // silence and every voice holds its place.
    void render(float* out, int frames);

    // Tags whose one-time voices have ended (or were dropped) since the last call.
    std::vector<const void*> take_finished();
    int voice_count() const;

private:
    struct Voice {
        std::shared_ptr<const Clip> clip;
        double position = 0; // in frames of the clip
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool positional = false;
        engine::Vec3 at{0, 0, 0};
        engine::SpatialSettings spatial{};
        const void* tag = nullptr;
        std::uint64_t order = 0;
    };

    // Adds the voice into `out`; false once a one-time voice has run out.
    bool mix(Voice& voice, float* out, int frames) const;
    void finish(const Voice& voice);
    void forget_tag(const void* tag);
    bool make_room();

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<const void*> finished_;
    int max_voices_;
    std::uint64_t next_order_ = 0;
    bool paused_ = false;
    float master_volume_ = 1;
    Listener listener_;
};

} // namespace window

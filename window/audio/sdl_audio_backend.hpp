// The window build's sound device: the engine's sources played through SDL2 and the mixer.
#pragma once

#include "engine/audio.hpp"
#include "engine/math.hpp"
#include "window/audio/mixer.hpp"
#include "window/audio/sound_bank.hpp"

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace window {

// Install with app.audio().set_backend(&backend), and take it out (set_backend(nullptr))
// before the backend goes, which must be before SDL_Quit. Call app.audio().poll() once a
// frame so ended sounds are handed over promptly; a source's is_playing() polls as well.
class SdlAudioBackend final : public engine::AudioBackend {
public:
    // Opens the default device; without one it stays silent and never throws.
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // The camera: where positional sounds are heard from, and which way is right.
    void set_listener(const engine::Vec3& position, const engine::Quat& rotation);
    void set_master_volume(float v);
    bool has_device() const { return device_ != 0; }

    void play(std::string_view clip, float volume, float pitch, bool loop, const engine::Vec3* position,
              const engine::SpatialSettings& spatial, const void* source) override;
    void stop(const void* source) override;
    void set_volume(const void* source, float volume) override;
    void set_paused(bool paused) override;
    void poll(engine::Audio& audio) override;

private:
    void warn_once(std::string_view clip);
    void forget_ended(const void* source);

    Mixer mixer_;
    SoundBank bank_;
    std::uint32_t device_ = 0;
    bool audio_subsystem_ = false;
    // Makes the rest of the bank while the first scenes start; a window closed early
    // does not wait for all of it.
    std::thread warm_up_;
    std::atomic<bool> closing_ = false;
    std::set<std::string, std::less<>> warned_;
    // One-time sounds that could not play (no device, no clip) end on the next poll.
    std::vector<const void*> ended_at_once_;
};

} // namespace window

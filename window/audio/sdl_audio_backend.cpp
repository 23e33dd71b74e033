// SDL2's audio device feeding the software mixer from its own thread.
#include "window/audio/sdl_audio_backend.hpp"

#include "engine/application.hpp"

#include <SDL.h>

#include <algorithm>

namespace window {

namespace {

// Short enough for a shot to sound with its muzzle flash.
constexpr int device_frames = 512;

void render_into(void* mixer, Uint8* stream, int bytes) {
    // SDL counts bytes and the mixer counts frames of two floats, 8 bytes each: a buffer of 4096
    // bytes is 512 frames.
    static_cast<Mixer*>(mixer)->render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * Mixer::channels));
}

void log_warning(std::string message) {
    if (engine::Application* app = engine::Application::current_or_null())
        app->log().warning(std::move(message));
    else
        SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "%s", message.c_str());
}

} // namespace

SdlAudioBackend::SdlAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_warning(std::string("no sound: ") + SDL_GetError());
        return;
    }
    audio_subsystem_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = Mixer::sample_rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Mixer::channels;
    wanted.samples = device_frames;
    wanted.callback = render_into;
    wanted.userdata = &mixer_;
    // SDL converts to whatever the device really takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        log_warning(std::string("no sound device: ") + SDL_GetError());
        return;
    }
    // SDL opens a device paused; from this call on, render_into runs on SDL's audio thread.
    SDL_PauseAudioDevice(device_, 0);
    warm_up_ = std::thread([this] {
        for (const SoundBank::Recipe& recipe : SoundBank::recipes()) {
            // Checked between clips, so closing waits for the one clip being made at most, not for
            // the rest of the table.
            if (closing_) return;
            bank_.get(recipe.name);
        }
    });
}

SdlAudioBackend::~SdlAudioBackend() {
    closing_ = true;
    // Closing the device ends the callbacks, which use mixer_, before any member is destroyed. The
    // warm-up thread uses bank_ and closing_, so it too must be joined within this body;
    // destroying a joinable std::thread would terminate the program.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (audio_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (warm_up_.joinable()) warm_up_.join();
}

void SdlAudioBackend::set_listener(const engine::Vec3& position, const engine::Quat& rotation) { mixer_.set_listener(position, rotation); }

void SdlAudioBackend::set_master_volume(float v) { mixer_.set_master_volume(std::clamp(v, 0.0f, 1.0f)); }

void SdlAudioBackend::play(std::string_view clip, float volume, float pitch, bool loop, const engine::Vec3* position,
                           const engine::SpatialSettings& spatial, const void* source) {
    // Drops an end still waiting from this source's previous sound, so the next poll does not
    // report the new one as over. The list has no lock, so play, stop and poll belong on one
    // thread.
    forget_ended(source);
    if (!clip.empty()) warn_once(clip);
    if (device_ == 0 || clip.empty()) {
        mixer_.stop(source);
        // The end is left for poll rather than reported from inside play. Loops have no end to
        // report.
        if (source && !loop) ended_at_once_.push_back(source);
        return;
    }
    VoiceRequest request;
    // May synthesize the clip here, or wait while the warm-up thread finishes it. This happens
    // before mixer_.play takes the mixer's lock, so the device thread is not held up by it.
    request.clip = bank_.get(clip);
    request.volume = volume;
    request.pitch = pitch;
    request.loop = loop;
    request.positional = position != nullptr;
    if (position) request.position = *position;
    request.spatial = spatial;
    request.tag = source;
    mixer_.play(std::move(request));
}

void SdlAudioBackend::stop(const void* source) {
    forget_ended(source);
    mixer_.stop(source);
}

// A volume of 0 mutes without stopping, so the music carries on under a muted switch and
// comes back in time when sound is switched on again.
void SdlAudioBackend::set_volume(const void* source, float volume) { mixer_.set_volume(source, volume); }

void SdlAudioBackend::set_paused(bool paused) { mixer_.set_paused(paused); }

void SdlAudioBackend::poll(engine::Audio& audio) {
    std::vector<const void*> ended = mixer_.take_finished();
    ended.insert(ended.end(), ended_at_once_.begin(), ended_at_once_.end());
    ended_at_once_.clear();
    for (const void* source : ended)
        audio.voice_finished(source);
}

void SdlAudioBackend::warn_once(std::string_view clip) {
    if (SoundBank::knows(clip) || warned_.contains(clip)) return;
    warned_.emplace(clip);
    log_warning("no sound is made for the clip \"" + std::string(clip) + "\"; a blip plays instead");
}

void SdlAudioBackend::forget_ended(const void* source) {
    if (source) std::erase(ended_at_once_, source);
}

} // namespace window

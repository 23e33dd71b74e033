// Audio: sources on objects, one-shots at a point, and the global pause. The headless
// build keeps a record of what played; a device backend plays it for real.
#pragma once

#include "engine/math.hpp"
#include "engine/object.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

template <class T> class ClassBuilder;

class Audio;
class AudioSource;

// Spatial settings of a sound played at a point.
struct SpatialSettings {
    float spatial_blend = 1.0f; // 0 flat, 1 fully positional
    float min_distance = 1.0f;
    float max_distance = 500.0f;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A null source is a one-shot nobody can stop; a source has one voice, and playing it
    // again replaces that voice.
    virtual void play(std::string_view clip, float volume, float pitch, bool loop, const Vec3* position, const SpatialSettings& spatial,
                      const void* source) = 0;
    virtual void stop(const void* source) = 0;
    virtual void set_volume(const void* source, float volume) = 0;
    virtual void set_paused(bool paused) = 0;
    // On the main thread: passes every source whose one-time voice has ended since the
    // last call to audio.voice_finished. A backend that never reports leaves them playing.
    virtual void poll(Audio&) {}
};

class Audio {
public:
    struct Played {
        std::string clip;
        float volume;
        bool at_point;
        Vec3 position;
        float pitch;
    };

    // The listener's global pause: holds every source until lifted.
    void set_paused(bool paused);
    bool paused() const { return paused_; }

    void play_clip_at_point(std::string_view clip, const Vec3& position, float volume = 1.0f, const SpatialSettings& spatial = {},
                            float pitch = 1.0f);

    // Sources that were playing on the old backend have no voice on the new one: their
    // one-time sounds count as ended.
    void set_backend(AudioBackend* backend);
    AudioBackend* backend() const { return backend_; }
    // Collects from the backend the one-time voices that have ended.
    void poll();
    // Called by the backend, on the main thread. A report for a source that has gone or
    // been stopped since is dropped; the backend drops those of voices it replaced.
    void voice_finished(const void* source);

    // What was played, newest last (bounded), for tests and the runner.
    const std::vector<Played>& history() const { return history_; }
    void record(Played played);

private:
    friend class AudioSource;
    void sounding(AudioSource& source);
    void silent(AudioSource& source);

    bool paused_ = false;
    AudioBackend* backend_ = nullptr;
    std::vector<Played> history_;
    // Sources with a voice on the backend; a source leaves the list before it is destroyed.
    std::vector<AudioSource*> sounding_;
};

class AudioSource : public Component {
public:
    static constexpr std::string_view type_name = "AudioSource";
    static void describe(ClassBuilder<AudioSource>& c);

    AudioSource() = default;
    ~AudioSource() override;

    std::string clip;
    float volume = 1.0f;
    // Playback speed: 2 plays an octave up in half the time.
    float pitch = 1.0f;
    bool loop = false;
    bool play_on_awake = false;
    SpatialSettings spatial{0.0f, 1.0f, 500.0f};

    void awake() override;
    void on_disable() override;

    void play();
    // Plays at this source's pitch, beside whatever the source plays.
    void play_one_shot(std::string_view one_shot_clip, float volume_scale = 1.0f);
    void stop();
    // Without a device a one-time sound has ended as soon as it started; on a device it
    // plays until the backend reports its end.
    bool is_playing() const;
    void set_volume(float value);

private:
    friend class Audio;
    bool playing_ = false;
    Audio* audio_ = nullptr; // while it has a voice on a backend
};

} // namespace engine

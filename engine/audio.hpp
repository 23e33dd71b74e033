// Audio: sources on objects, one-shots at a point, and the global pause. The headless
// build keeps a record of what played; a device backend plays it for real.
#pragma once

#include "engine/object.hpp"
#include "engine/math.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

template <class T>
class ClassBuilder;

// Spatial settings of a sound played at a point.
struct SpatialSettings {
    float spatial_blend = 1.0f; // 0 flat, 1 fully positional
    float min_distance = 1.0f;
    float max_distance = 500.0f;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(std::string_view clip, float volume, bool loop, const Vec3* position, const SpatialSettings& spatial, const void* source) = 0;
    virtual void stop(const void* source) = 0;
    virtual void set_volume(const void* source, float volume) = 0;
    virtual void set_paused(bool paused) = 0;
};

class Audio {
public:
    struct Played {
        std::string clip;
        float volume;
        bool at_point;
        Vec3 position;
    };

    // The listener's global pause: holds every source until lifted.
    void set_paused(bool paused);
    bool paused() const { return paused_; }

    void play_clip_at_point(std::string_view clip, const Vec3& position, float volume = 1.0f, const SpatialSettings& spatial = {});

    void set_backend(AudioBackend* backend) { backend_ = backend; }
    AudioBackend* backend() const { return backend_; }
    // What was played, newest last (bounded), for tests and the runner.
    const std::vector<Played>& history() const { return history_; }
    void record(Played played);

private:
    bool paused_ = false;
    AudioBackend* backend_ = nullptr;
    std::vector<Played> history_;
};

class AudioSource : public Component {
public:
    static constexpr std::string_view type_name = "AudioSource";
    static void describe(ClassBuilder<AudioSource>& c);

    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    bool play_on_awake = false;
    SpatialSettings spatial{0.0f, 1.0f, 500.0f};

    void awake() override;
    void on_disable() override;

    void play();
    void play_one_shot(std::string_view one_shot_clip, float volume_scale = 1.0f);
    void stop();
    bool is_playing() const { return playing_; }
    void set_volume(float value);

private:
    bool playing_ = false;
};

} // namespace engine

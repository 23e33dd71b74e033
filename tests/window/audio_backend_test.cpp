// The SDL backend on SDL's silent drivers: ends of one-time sounds, loops, unknown clips.
#include "window/audio/sdl_audio_backend.hpp"

#include "engine/application.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Picks SDL's audio driver for one test, so no test ever opens the machine's speakers.
class AudioDriver {
public:
    // Declare it before the backend: SDL reads the variable when audio starts, and reverse
    // destruction then clears it only after the backend is gone.
    explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

engine::ApplicationConfig quiet_config(std::vector<std::string>& warnings) {
    engine::ApplicationConfig config;
    config.memory_store = true;
    config.persistent_dir = std::filesystem::temp_directory_path() / "zm-test-unused";
    // The sink holds a reference to the caller's list, so the list has to outlive the application.
    config.log_sink = [&warnings](engine::LogType type, const std::string& line) {
        if (type == engine::LogType::warning) warnings.push_back(line);
    };
    return config;
}

class Backend : public ::testing::Test {
protected:
    // Declared before the application so that it is built first and destroyed last; the log sink
    // may write to it during the application's whole life.
    std::vector<std::string> warnings;
    engine::Application app{quiet_config(warnings)};

    // Gives each call its own object, named after the clip, so two calls never share a source.
    // Nothing plays until the test says so.
    engine::AudioSource& source(const std::string& clip, bool loop = false) {
        auto& s = app.world().create(clip).add<engine::AudioSource>();
        s.clip = clip;
        s.loop = loop;
        return s;
    }
    // Each test's backend is a local of the test body, while the application lives on in the
    // fixture, so the pointer is cleared before the application is torn down.
    void TearDown() override { app.audio().set_backend(nullptr); }
};

// With no device nothing consumes samples, so a sound can't run out by itself. The poll has to end
// the one-time sound, or game code waiting for it would hang, and must leave the loop playing.
TEST_F(Backend, WithoutADeviceOneTimeSoundsEndOnTheNextPoll) {
    AudioDriver none("no-such-driver");
    window::SdlAudioBackend backend;
    EXPECT_FALSE(backend.has_device());
    app.audio().set_backend(&backend);

    auto& shot = source("pistol_shot");
    auto& music = source("music_menu", true);
    shot.play();
    music.play();
    app.audio().poll();
    EXPECT_FALSE(shot.is_playing());
    EXPECT_TRUE(music.is_playing());
}

TEST_F(Backend, AnUnknownClipWarnsOncePerName) {
    AudioDriver none("no-such-driver");
    window::SdlAudioBackend backend;
    app.audio().set_backend(&backend);
    // Drops whatever the setup logged, so the count below covers the clips alone.
    warnings.clear();

    source("button_click").play();
    auto& odd = source("kazoo");
    odd.play();
    odd.play();
    source("trombone").play();
    // Four plays give two warnings: none for button_click, one for both kazoo plays together, one
    // for trombone. The assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("\"kazoo\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("\"trombone\""), std::string::npos) << warnings[1];
}

TEST_F(Backend, OnARunningDeviceAOneTimeSoundEndsAndALoopPlaysOn) {
    AudioDriver silent("dummy");
    window::SdlAudioBackend backend;
    if (!backend.has_device()) GTEST_SKIP() << "this SDL has no dummy audio driver";
    app.audio().set_backend(&backend);

    auto& click = source("button_click");
    auto& music = source("music_menu", true);
    music.play();
    click.play();

    // Generous: the dummy driver runs in real time, and this only proves the end arrives.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (click.is_playing() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(click.is_playing());
    EXPECT_TRUE(music.is_playing());
}

} // namespace

// Audio sources against a device backend: pitch, and one-time sounds ending when it says so.
#include "support/probe.hpp"

#include "engine/audio.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One recorded play call. The clip is copied, since a string_view says nothing about how long its
// text lives. The source is a bare address that the tests compare and never follow.
struct Call {
    std::string clip;
    float volume;
    float pitch;
    bool loop;
    bool at_point;
    const void* source;
};

// A device that plays nothing: it keeps what it was asked and reports ends when told to.
class FakeBackend : public engine::AudioBackend {
public:
    std::vector<Call> plays;
    std::vector<const void*> stops;
    // Voices the next poll reports as ended; a test fills this to end a sound at a moment of its
    // choosing.
    std::vector<const void*> ending;
    int polls = 0;

    void play(std::string_view clip, float volume, float pitch, bool loop, const engine::Vec3* position, const engine::SpatialSettings&,
              const void* source) override {
        plays.push_back({std::string(clip), volume, pitch, loop, position != nullptr, source});
    }
    void stop(const void* source) override { stops.push_back(source); }
    void set_volume(const void*, float) override {}
    void set_paused(bool) override {}
    void poll(engine::Audio& audio) override {
        ++polls;
        for (const void* source : std::exchange(ending, {}))
            audio.voice_finished(source);
    }
};

class AudioOnDevice : public ::testing::Test {
protected:
    engine::Application app{test::test_config()};
    FakeBackend backend;

    void SetUp() override { app.audio().set_backend(&backend); }
    // Members are destroyed in reverse order, so the backend goes before the app. Detaching it
    // here keeps the app from holding a pointer to a dead backend while it shuts down.
    void TearDown() override { app.audio().set_backend(nullptr); }

    engine::AudioSource& source(const std::string& clip, bool loop = false) {
        auto& s = app.world().create("speaker").add<engine::AudioSource>();
        s.clip = clip;
        s.loop = loop;
        return s;
    }
};

TEST_F(AudioOnDevice, PitchReachesTheBackendFromSourcesOneShotsAndPoints) {
    auto& s = source("explosion");
    s.pitch = 0.8f;
    s.play();
    s.play_one_shot("dry_fire", 0.5f);
    // A point sound has no AudioSource to take a pitch from, so 1.25 is passed in and has to
    // arrive both at the backend and in the history.
    app.audio().play_clip_at_point("headshot", {1, 2, 3}, 0.6f, {0, 1, 500}, 1.25f);

    ASSERT_EQ(backend.plays.size(), 3u);
    EXPECT_FLOAT_EQ(backend.plays[0].pitch, 0.8f);
    EXPECT_EQ(backend.plays[0].source, &s);
    EXPECT_FLOAT_EQ(backend.plays[1].pitch, 0.8f) << "a one-shot plays at its source's pitch";
    EXPECT_EQ(backend.plays[1].source, nullptr);
    EXPECT_FLOAT_EQ(backend.plays[2].pitch, 1.25f);
    EXPECT_TRUE(backend.plays[2].at_point);
    // The history runs from oldest to newest: the point sound is at its back and the first play of
    // the source at its front.
    EXPECT_FLOAT_EQ(app.audio().history().back().pitch, 1.25f);
    EXPECT_FLOAT_EQ(app.audio().history().front().pitch, 0.8f);
}

TEST_F(AudioOnDevice, AOneTimeSoundPlaysUntilTheBackendReportsItsEnd) {
    auto& s = source("explosion");
    s.play();
    EXPECT_TRUE(s.is_playing());
    EXPECT_TRUE(s.is_playing()) << "asking again changes nothing while the voice sounds";

    // The end only waits in the fake until something polls, and the test makes no poll of its own.
    backend.ending.push_back(&s);
    EXPECT_FALSE(s.is_playing()) << "is_playing asks the backend for ended voices";
    EXPECT_GT(backend.polls, 0);

    s.stop();
    EXPECT_TRUE(backend.stops.empty()) << "an ended sound has nothing left to stop";
}

TEST_F(AudioOnDevice, ALoopPlaysUntilStoppedAndStopsItsVoice) {
    auto& s = source("music_menu", true);
    s.play();
    // Nothing is queued in the fake, so this poll reports no end and the loop has to come through
    // it unchanged.
    app.audio().poll();
    EXPECT_TRUE(s.is_playing());
    s.stop();
    EXPECT_FALSE(s.is_playing());
    ASSERT_EQ(backend.stops.size(), 1u);
    EXPECT_EQ(backend.stops[0], &s);
}

TEST_F(AudioOnDevice, AReportForAStoppedOrGoneSourceIsDropped) {
    auto& kept = source("zombie_growl");
    kept.play();
    kept.stop();
    kept.play();
    app.audio().voice_finished(nullptr);
    // The backend's own address stands in for a pointer that belongs to no source.
    app.audio().voice_finished(&backend);
    EXPECT_TRUE(kept.is_playing()) << "reports for nothing or for strangers are ignored";

    engine::Object& doomed = app.world().create("doomed");
    auto& gone = doomed.add<engine::AudioSource>();
    gone.clip = "zombie_die";
    gone.play();
    // Taken while the component still exists. Afterwards it is only compared and passed along as a
    // value.
    const void* address = &gone;
    app.world().destroy(doomed);
    app.frame(0.01);
    // The list is searched rather than counted, because stopping the kept source has already put
    // an entry in it.
    EXPECT_NE(std::find(backend.stops.begin(), backend.stops.end(), address), backend.stops.end())
        << "a source that goes silences its voice";
    app.audio().voice_finished(address);
    EXPECT_TRUE(kept.is_playing());
}

TEST_F(AudioOnDevice, ChangingTheBackendEndsOneTimeSoundsAndKeepsLoops) {
    auto& once = source("explosion");
    auto& music = source("music_menu", true);
    once.play();
    music.play();
    FakeBackend other;
    app.audio().set_backend(&other);
    // The one-time sound must not go on waiting for a report from a backend that has been
    // replaced, while a loop has no end to wait for.
    EXPECT_FALSE(once.is_playing());
    EXPECT_TRUE(music.is_playing());
}

TEST(AudioHeadless, AOneTimeSoundEndsAtOnceAndALoopPlaysOn) {
    engine::Application app(test::test_config());
    auto& once = app.world().create("once").add<engine::AudioSource>();
    once.clip = "explosion";
    once.play();
    // Without a backend nobody could report an end, so the sound counts as over as soon as it is
    // asked about.
    EXPECT_FALSE(once.is_playing());

    auto& music = app.world().create("music").add<engine::AudioSource>();
    music.clip = "music_menu";
    music.loop = true;
    music.play();
    EXPECT_TRUE(music.is_playing());
    ASSERT_EQ(app.audio().history().size(), 2u);
    EXPECT_FLOAT_EQ(app.audio().history().back().pitch, 1.0f);
}

TEST(AudioHeadless, PitchIsASceneField) {
    // The process id keeps test runs that share the temporary folder apart.
    const auto dir = std::filesystem::temp_directory_path() / ("zm-audio-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the application reads them.
    std::ofstream(dir / "build_list.json") << R"(["drum"])";
    std::ofstream(dir / "drum.json") << R"({"objects": [{"name": "drum", "components": [
        {"type": "AudioSource", "clip": "explosion", "pitch": 0.75}]}]})";
    {
        engine::Application app(test::test_config(dir));
        app.scenes().load_now("drum");
        engine::Object* drum = app.world().find("drum");
        ASSERT_NE(drum, nullptr);
        EXPECT_FLOAT_EQ(drum->get<engine::AudioSource>()->pitch, 0.75f);
    }
    std::filesystem::remove_all(dir);
}

} // namespace

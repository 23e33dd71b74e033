// The software mixer driven without a device, frame by frame.
#include "window/audio/mixer.hpp"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using window::Clip;
using window::Mixer;
using window::VoiceRequest;

// Every frame is alike, so the output shows gain and mixing alone, wherever the voice happens to
// read.
std::shared_ptr<const Clip> constant(float value, int frames, int rate = Mixer::sample_rate) {
    auto clip = std::make_shared<Clip>();
    clip->rate = rate;
    clip->samples.assign(static_cast<std::size_t>(frames), value);
    return clip;
}

// Frame i holds i / frames: where a voice reads shows in what it plays.
std::shared_ptr<const Clip> ramp(int frames) {
    auto clip = std::make_shared<Clip>();
    for (int i = 0; i < frames; ++i)
        clip->samples.push_back(static_cast<float>(i) / frames);
    return clip;
}

// Pitch, loop and placement keep the request's defaults. A null tag means the voice can't be
// addressed later and its end is not reported.
VoiceRequest flat(std::shared_ptr<const Clip> clip, float volume = 1, const void* tag = nullptr) {
    VoiceRequest r;
    r.clip = std::move(clip);
    r.volume = volume;
    r.tag = tag;
    return r;
}

// Output is interleaved: frame i has its left sample at 2 * i and its right one at 2 * i + 1,
// which the index arithmetic in the tests relies on.
std::vector<float> render(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * Mixer::channels);
    mixer.render(out.data(), frames);
    return out;
}

// Renders one frame at a time until the tag's end is reported; the frames it sounded for.
int frames_until_finished(Mixer& mixer, const void* tag, int limit) {
    // Counting starts at 1, so a voice that ends during the first frame gives 1. Taking the ends
    // also empties the mixer's list, so ends of other tags met on the way are lost to the caller.
    for (int frame = 1; frame <= limit; ++frame) {
        render(mixer, 1);
        for (const void* ended : mixer.take_finished())
            if (ended == tag) return frame;
    }
    return -1;
}

struct MixCase {
    std::vector<float> voices; // each a constant clip at full volume
    float master;
    float expected;
};

class Mixing : public ::testing::TestWithParam<MixCase> {};

TEST_P(Mixing, SumsVoicesScalesByMasterAndClamps) {
    Mixer mixer;
    for (float value : GetParam().voices)
        mixer.play(flat(constant(value, 1000)));
    mixer.set_master_volume(GetParam().master);
    const std::vector<float> out = render(mixer, 16);
    for (float s : out)
        ASSERT_FLOAT_EQ(s, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sums, Mixing,
                         ::testing::Values(MixCase{{0.25f}, 1, 0.25f}, MixCase{{0.25f, 0.5f}, 1, 0.75f},
                                           MixCase{{0.5f, 0.5f, 0.5f}, 1, 1.0f}, MixCase{{-0.7f, -0.7f}, 1, -1.0f},
                                           MixCase{{0.5f, 0.5f, 0.5f}, 0.5f, 0.75f}, MixCase{{0.5f, -0.5f}, 1, 0.0f}, MixCase{{}, 1, 0.0f},
                                           MixCase{{0.8f}, 0, 0.0f}));

TEST(Mixer, VolumeZeroMutesWithoutStoppingAndComesBack) {
    Mixer mixer;
    int music = 0;
    VoiceRequest r = flat(ramp(1000), 1, &music);
    r.loop = true;
    mixer.play(r);
    render(mixer, 100);
    mixer.set_volume(&music, 0);
    for (float s : render(mixer, 100))
        ASSERT_EQ(s, 0.0f);
    EXPECT_EQ(mixer.voice_count(), 1);
    mixer.set_volume(&music, 0.25f);
    const std::vector<float> out = render(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 0.25f * 200 / 1000) << "the muted voice kept its time";
}

// The expected length is 480 * 48000 / clip_rate / pitch: pitch 1.5 at 48000 gives 320, and pitch
// 2 at 24000 gives 480, as the two cancel out.
struct PitchCase {
    float pitch;
    int clip_rate;
    int frames;
};

class PitchAndRate : public ::testing::TestWithParam<PitchCase> {};

TEST_P(PitchAndRate, SetHowLongAOneTimeVoiceLasts) {
    Mixer mixer;
    int tag = 0;
    VoiceRequest r = flat(constant(0.5f, 480, GetParam().clip_rate), 1, &tag);
    r.pitch = GetParam().pitch;
    mixer.play(r);
    // The limit of 5000 lies well above the longest case, 960 frames; a voice that never ends
    // returns -1 and fails here.
    EXPECT_EQ(frames_until_finished(mixer, &tag, 5000), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PitchAndRate,
                         ::testing::Values(PitchCase{1, 48000, 480}, PitchCase{2, 48000, 240}, PitchCase{0.5f, 48000, 960},
                                           PitchCase{1.5f, 48000, 320}, PitchCase{1, 24000, 960}, PitchCase{2, 24000, 480}));

TEST(Mixer, PitchResamplesBetweenFrames) {
    Mixer mixer;
    VoiceRequest r = flat(ramp(100));
    r.pitch = 0.5f;
    mixer.play(r);
    const std::vector<float> out = render(mixer, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(out[2 * i], 0.5f * i / 100) << "frame " << i;
}

TEST(Mixer, PitchZeroHoldsTheVoiceSilently) {
    Mixer mixer;
    int tag = 0;
    VoiceRequest r = flat(constant(0.5f, 10), 1, &tag);
    r.pitch = 0;
    mixer.play(r);
    for (float s : render(mixer, 100))
        ASSERT_EQ(s, 0.0f);
    EXPECT_EQ(mixer.voice_count(), 1);
    EXPECT_TRUE(mixer.take_finished().empty());
}

TEST(Mixer, ALoopWrapsAndNeverEnds) {
    Mixer mixer;
    int tag = 0;
    VoiceRequest r = flat(ramp(100), 1, &tag);
    r.loop = true;
    mixer.play(r);
    const std::vector<float> out = render(mixer, 260);
    // Frame 150 wraps to 50 of the 100-frame ramp, and frame 255, after two wraps, to 55. The
    // second check reads the right channel.
    EXPECT_FLOAT_EQ(out[2 * 150], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 255 + 1], 0.55f);
    EXPECT_TRUE(mixer.take_finished().empty());
    EXPECT_EQ(mixer.voice_count(), 1);
}

TEST(Mixer, AOneTimeVoiceReportsItsEndOnceAndAnUntaggedOneNothing) {
    Mixer mixer;
    int tag = 0;
    mixer.play(flat(constant(0.1f, 50), 1, &tag));
    mixer.play(flat(constant(0.1f, 50)));
    render(mixer, 100);
    EXPECT_EQ(mixer.take_finished(), std::vector<const void*>{&tag});
    // Taking the ends clears them, so the second call finds nothing.
    EXPECT_TRUE(mixer.take_finished().empty());
    EXPECT_EQ(mixer.voice_count(), 0);
}

TEST(Mixer, StoppingOrReplayingDropsAnEndNotYetTaken) {
    Mixer mixer;
    int stopped = 0;
    int replayed = 0;
    mixer.play(flat(constant(0.1f, 10), 1, &stopped));
    mixer.play(flat(constant(0.1f, 10), 1, &replayed));
    // Twenty frames outlast both 10-frame clips, so both ends are now waiting to be taken.
    render(mixer, 20);
    mixer.stop(&stopped);
    mixer.play(flat(constant(0.1f, 1000), 1, &replayed));
    // A stale end under the reused tag would make its owner believe the new sound had finished
    // already. The one voice left is the replay.
    EXPECT_TRUE(mixer.take_finished().empty());
    EXPECT_EQ(mixer.voice_count(), 1);
}

TEST(Mixer, PlayingATagAgainReplacesItsVoice) {
    Mixer mixer;
    int tag = 0;
    mixer.play(flat(constant(0.25f, 1000), 1, &tag));
    mixer.play(flat(constant(0.5f, 1000), 1, &tag));
    EXPECT_EQ(mixer.voice_count(), 1);
    EXPECT_FLOAT_EQ(render(mixer, 1)[0], 0.5f);
}

TEST(Mixer, PauseHoldsEveryVoiceWhereItIs) {
    Mixer mixer;
    int once = 0;
    int looping = 0;
    mixer.play(flat(ramp(1000), 1, &once));
    VoiceRequest loop = flat(ramp(1000), 1, &looping);
    loop.loop = true;
    mixer.play(loop);
    render(mixer, 300);
    mixer.set_paused(true);
    for (float s : render(mixer, 48000))
        ASSERT_EQ(s, 0.0f);
    EXPECT_TRUE(mixer.take_finished().empty());
    EXPECT_EQ(mixer.voice_count(), 2);
    mixer.set_paused(false);
    EXPECT_FLOAT_EQ(render(mixer, 1)[0], 2 * 0.3f) << "both carry on from frame 300";
}

TEST(Mixer, PlacesAVoiceByTheListenersPositionAndRotation) {
    Mixer mixer;
    VoiceRequest r = flat(constant(0.5f, 1000));
    r.positional = true;
    r.position = {0, 0, -4};
    r.spatial = {1, 2, 500};
    mixer.play(r);
    // Turned a quarter to the right, facing +x, the listener's right points along -z.
    mixer.set_listener({0, 0, 0}, glm::angleAxis(std::numbers::pi_v<float> / 2, engine::vec3_up));
    const std::vector<float> out = render(mixer, 1);
    EXPECT_NEAR(out[0], 0.0f, 1e-5f);
    // The source is 4 away and the 0.5 sample is halved to 0.25. Fully to one side, that side gets
    // 0.25 * sqrt 2, about 0.354; straight ahead, both sides get 0.25. The summed squares are
    // 0.125 both times, so panning keeps the power even.
    EXPECT_NEAR(out[1], 0.5f * 0.5f * std::numbers::sqrt2_v<float>, 1e-5f);

    // glm takes w first, so this is no rotation: the listener faces -z, straight at the source. It
    // also shows that a listener change reaches a voice already playing.
    mixer.set_listener({0, 0, 0}, engine::Quat(1, 0, 0, 0));
    const std::vector<float> ahead = render(mixer, 1);
    EXPECT_NEAR(ahead[0], 0.25f, 1e-5f);
    EXPECT_NEAR(ahead[1], 0.25f, 1e-5f);
}

TEST(Mixer, AStereoClipKeepsItsChannels) {
    auto clip = std::make_shared<Clip>();
    clip->channels = 2;
    // Three interleaved frames, one more than is rendered, so the end of the clip plays no part.
    clip->samples = {0.25f, -0.5f, 0.25f, -0.5f, 0.25f, -0.5f};
    Mixer mixer;
    mixer.play(flat(clip));
    const std::vector<float> out = render(mixer, 2);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.25f);
}

TEST(Mixer, AFullMixerGivesTheOldestOneTimeVoiceWay) {
    Mixer mixer(2);
    int first = 0;
    int second = 0;
    int third = 0;
    mixer.play(flat(constant(0.1f, 1000), 1, &first));
    mixer.play(flat(constant(0.1f, 1000), 1, &second));
    mixer.play(flat(constant(0.1f, 1000), 1, &third));
    EXPECT_EQ(mixer.voice_count(), 2);
    // The owner of the stolen voice must learn of it, or it would wait for an end that never
    // comes. The newest voice is kept because a fresh sound matters at the moment it is asked for.
    EXPECT_EQ(mixer.take_finished(), std::vector<const void*>{&first}) << "the stolen voice counts as ended";
}

// Loops are never stolen, so with the only place taken the new sound is the one to go. Its tag is
// reported as ended at once, just as if it had played.
TEST(Mixer, AFullMixerOfLoopsDropsTheNewSoundAndSaysSo) {
    Mixer mixer(1);
    int music = 0;
    int shot = 0;
    VoiceRequest loop = flat(constant(0.1f, 1000), 1, &music);
    loop.loop = true;
    mixer.play(loop);
    mixer.play(flat(constant(0.1f, 1000), 1, &shot));
    EXPECT_EQ(mixer.voice_count(), 1);
    EXPECT_EQ(mixer.take_finished(), std::vector<const void*>{&shot});
}

// Neither an empty clip nor a null one takes a voice. The tagged request still reports its end,
// without a single frame rendered; the untagged one leaves no trace.
TEST(Mixer, AnEmptyClipEndsAtOnce) {
    Mixer mixer;
    int tag = 0;
    mixer.play(flat(std::make_shared<Clip>(), 1, &tag));
    mixer.play(flat(nullptr));
    EXPECT_EQ(mixer.voice_count(), 0);
    EXPECT_EQ(mixer.take_finished(), std::vector<const void*>{&tag});
}

} // namespace

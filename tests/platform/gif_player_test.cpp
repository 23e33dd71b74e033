// The GIF player on a UI image: frames follow their delays on game time, and every load
// ends, with the player's error line when the file is missing or damaged.
#include "gif_bytes.hpp"
#include "platform/gif_player.hpp"
#include "platform/register_platform_components.hpp"
#include "support/probe.hpp"
#include "temp_folder.hpp"

#include "engine/ui/image.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::vector<test::GifBytes::Rgb> colours = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}};

// Red for 0.1 s, blue for 0.2 s, green for 0.3 s.
Bytes traffic_light() {
    // Each picture fills the screen with one colour, so pixel (0, 0) is enough to tell which frame
    // is showing. One round takes 0.6 s.
    test::GifBytes gif(4, 4, colours);
    gif.control(10).image(0, 0, 4, 4, Bytes(16, 1));
    gif.control(20).image(0, 0, 4, 4, Bytes(16, 2));
    gif.control(30).image(0, 0, 4, 4, Bytes(16, 3));
    return gif.trailer().bytes;
}

// Waits for a player's load from another object, as the promotion panel does.
struct GifWaiter : engine::Component {
    static constexpr std::string_view type_name = "GifWaiter";
    // Stays empty until the awaited load ends, so a load that never resumes its waiter can be told
    // from one that reports false.
    std::optional<bool> outcome;
    // The path is taken by value so that the coroutine keeps its own copy while suspended. The
    // player is a plain pointer that keeps nothing alive, which the destruction test below depends
    // on.
    engine::Routine<> view(platform::GifPlayer* player, std::string path) { outcome = co_await player->load_and_play(path); }
};

class GifPlayerTest : public ::testing::Test {
protected:
    // Declaration order matters: the folder must exist before `light` is written into it, and the
    // app before the references into its world.
    test::TempFolder folder;
    engine::Application app{test::test_config()};
    engine::Object& panel = app.world().create("PromoImage");
    engine::Image& image = panel.add<engine::Image>();
    // No test sets the player's image field; the player shows its frames on the Image that was
    // added to the same object before it.
    platform::GifPlayer& player = panel.add<platform::GifPlayer>();
    std::string light = folder.write("NativeGifAds_0.gif", traffic_light()).string();

    void run(int frames, double step = 0.1) {
        for (int i = 0; i < frames; ++i)
            app.frame(step);
    }
    // The routine runs on the player itself. The handle can be dropped, as several tests do, when
    // the result isn't needed.
    engine::RoutineHandle<bool> load(const std::string& path, bool autoplay = true) {
        return player.start_routine(player.load_and_play(path, autoplay));
    }
    // Zero also means that no sprite is set, so tests that expect no picture check runtime_sprite
    // directly.
    std::uint8_t shown_red() const { return image.runtime_sprite ? image.runtime_sprite->texture->pixel(0, 0)[0] : 0; }
    std::uint8_t shown_blue() const { return image.runtime_sprite ? image.runtime_sprite->texture->pixel(0, 0)[2] : 0; }
};

TEST_F(GifPlayerTest, PlaysFramesForTheirDelaysAndLoops) {
    const auto loading = load(light);
    ASSERT_TRUE(loading.done()) << "a small file loads without waiting for a frame";
    ASSERT_EQ(loading.result(), std::optional<bool>(true));
    ASSERT_EQ(player.frame_count(), 3u);
    EXPECT_EQ(shown_red(), 255);
    EXPECT_EQ(image.runtime_sprite->rect, (engine::PixelRect{0, 0, 4, 4}));

    const struct {
        int frames;
        // At 0.1 s per engine frame the steps end at 0.1, 0.2, 0.3, 0.5, 0.6 and 0.7 s. Blue
        // covers 0.1 to 0.3 and green 0.3 to 0.6, so 0.6 is back at red and 0.7 at blue.
        std::size_t index;
    } steps[] = {{1, 1}, {1, 1}, {1, 2}, {2, 2}, {1, 0}, {1, 1}};
    for (const auto& s : steps) {
        run(s.frames);
        EXPECT_EQ(player.frame_index(), s.index) << "at " << app.time().time() << " s";
    }
    EXPECT_EQ(shown_blue(), 255);
}

TEST_F(GifPlayerTest, WithoutLoopingItStopsOnTheLastFrame) {
    player.loop = false;
    load(light);
    // One second is well past the 0.6 s of a single round, so a player that still looped would
    // have moved on from the last frame.
    run(10);
    EXPECT_EQ(player.frame_index(), 2u);
    EXPECT_FALSE(player.playing());
}

TEST_F(GifPlayerTest, HeldByTimeScaleZeroAndByAutoplayOff) {
    load(light, false);
    // Half a second of playback would already have reached the green frame.
    run(5);
    EXPECT_EQ(player.frame_index(), 0u);
    EXPECT_EQ(shown_red(), 255) << "the first frame shows even without autoplay";

    player.play();
    // play() comes first, so the time scale is the one thing holding the animation. Engine frames
    // still run, but no game time passes.
    app.time().set_time_scale(0);
    run(5);
    EXPECT_EQ(player.frame_index(), 0u);
    app.time().set_time_scale(1);
    // A single step of 0.1 s is enough to reach blue, which shows that the held frames were not
    // saved up: counted in, they would put playback at 0.6 s, back on frame 0.
    run(1);
    EXPECT_EQ(player.frame_index(), 1u);

    // Stopping also rewinds; it doesn't hold the current frame.
    player.stop();
    EXPECT_EQ(player.frame_index(), 0u);
    EXPECT_FALSE(player.playing());
}

TEST_F(GifPlayerTest, MissingOrDamagedFilesEndTheLoadWithTheErrorLine) {
    test::GifBytes cut(16, 16, colours);
    Bytes truncated = cut.image(0, 0, 16, 16, Bytes(256, 1)).bytes;
    // The cut falls inside the first block of picture data, after a valid header.
    truncated.resize(truncated.size() - 150);
    test::GifBytes huge(65535, 65535, colours);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {(folder.path() / "NativeGifAds_9.gif").string(), "there is no such file"},
        {"", "no file given"},
        {folder.write("cut.gif", truncated).string(), "damaged GIF picture data in frame 1"},
        {folder.write("huge.gif", huge.image(0, 0, 1, 1, {1}).trailer().bytes).string(), "65535 x 65535"},
        {folder.write("page.gif", std::string_view("<html>")).string(), "not a readable GIF"},
    };
    for (const auto& c : cases) {
        // A good animation is loaded first so that a sprite is showing, and the failed load then
        // has something to take down.
        load(light);
        // Clearing the log ensures that the last line checked below was written after this point,
        // not by an earlier case.
        app.log().clear_recent();
        const auto loading = load(c.path);
        run(2);
        ASSERT_TRUE(loading.done()) << c.path;
        EXPECT_EQ(loading.result(), std::optional<bool>(false));
        ASSERT_FALSE(app.log().recent().empty());
        const auto& [type, line] = app.log().recent().back();
        EXPECT_EQ(type, engine::LogType::error);
        // The line must start with this text and include the path as given; for the empty path it
        // reads "cannot play : ". The reason may stand anywhere in the line.
        EXPECT_EQ(line.rfind("GifPlayer: cannot play " + c.path + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_EQ(image.runtime_sprite, nullptr) << "an earlier app's animation is not left showing";
        EXPECT_FALSE(player.playing());
    }
}

TEST_F(GifPlayerTest, DecodingSpreadsOverFramesByItsPixelBudget) {
    player.decode_pixels_per_frame = 16; // one 4 x 4 frame per engine frame
    const auto loading = load(light);
    // Three pictures of 16 pixels don't fit in two engine frames at this budget. Until the whole
    // file is decoded no sprite is set, so a half-loaded animation is not shown.
    run(2);
    EXPECT_FALSE(loading.done());
    EXPECT_EQ(image.runtime_sprite, nullptr);
    run(1);
    ASSERT_TRUE(loading.done());
    EXPECT_EQ(loading.result(), std::optional<bool>(true));
    EXPECT_EQ(player.frame_count(), 3u);
}

TEST_F(GifPlayerTest, ALaterLoadReplacesOneStillRunning) {
    test::GifBytes other(4, 4, colours);
    const std::string single = folder.write("one.gif", other.image(0, 0, 4, 4, Bytes(16, 2)).trailer().bytes).string();
    // The small budget keeps the first load unfinished when the second one starts.
    player.decode_pixels_per_frame = 16;
    const auto first = load(light);
    const auto second = load(single);
    run(4);
    ASSERT_TRUE(first.done());
    ASSERT_TRUE(second.done());
    // The replaced load ends with false and isn't left hanging, so code awaiting it can go on. The
    // frame count of 1 shows that none of its pictures were mixed into the second animation.
    EXPECT_EQ(first.result(), std::optional<bool>(false));
    EXPECT_EQ(second.result(), std::optional<bool>(true));
    EXPECT_EQ(player.frame_count(), 1u);
    EXPECT_EQ(shown_blue(), 255);
}

TEST_F(GifPlayerTest, ALoadAwaitedElsewhereEndsWhenThePlayerIsDestroyed) {
    // The waiter sits on an object of its own, so it outlives the panel whose player it awaits.
    engine::Object& handler = app.world().create("GifCrossPromotion");
    auto& waiter = handler.add<GifWaiter>();
    player.decode_pixels_per_frame = 16;
    waiter.start_routine(waiter.view(&player, light));
    run(1);
    // This takes the player away in the middle of its load. The fixture's panel, image and player
    // references must not be used from here on.
    app.world().destroy(panel);
    run(3);
    EXPECT_EQ(waiter.outcome, std::optional<bool>(false));
}

TEST(GifPlayerClass, IsKnownToSceneFilesByName) {
    // The lookup below goes by name in the global registry, so registration has to come first.
    platform::register_platform_components();
    const engine::ComponentClass* c = engine::ComponentRegistry::global().find("GifPlayer");
    ASSERT_NE(c, nullptr);
    // Scene files refer to fields by these strings, so renaming one in the class breaks the match
    // even though the C++ still compiles.
    for (const char* field : {"image", "loop", "pixels_per_unit", "decode_pixels_per_frame"})
        EXPECT_NE(c->find_field(field), nullptr) << field;
    EXPECT_TRUE(c->has_update);
}

} // namespace

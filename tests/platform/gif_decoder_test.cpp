// GIF decoding: frames composed with their delays and disposal, and damaged or oversized
// files refused with a message before anything large is allocated.
#include "gif_bytes.hpp"
#include "platform/gif_decoder.hpp"
#include "platform/sample_art.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<std::uint8_t, 4>;

// Tests pick pixels by index into this table: 0 black, 1 red, 2 blue, 3 green. Its size has to
// stay a power of two, because the header stores an exponent and not a count; four entries give
// table_bits 1, read back as 2 << 1 = 4.
const std::vector<test::GifBytes::Rgb> four_colours = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
constexpr Rgba red{255, 0, 0, 255};
constexpr Rgba blue{0, 0, 255, 255};
constexpr Rgba green{0, 255, 0, 255};
// Alpha 0 is what separates this from the black at index 0, which decodes to alpha 255. A
// comparison with it therefore proves that nothing was painted there.
constexpr Rgba clear{0, 0, 0, 0};

// Reads the composed picture, so x and y are screen coordinates even when the frame's own
// rectangle was smaller.
Rgba at(const platform::GifFrame& frame, int x, int y) {
    const std::uint8_t* p = frame.picture->pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

Bytes filled(int count, std::uint8_t index) { return Bytes(static_cast<std::size_t>(count), index); }

// EXPECT_TRUE doesn't stop the test: after a failure the caller carries on with a default
// animation. Check frames.size() with an ASSERT before indexing into the frames. The error text is
// evaluated only when the expectation fails.
platform::GifAnimation decoded(const Bytes& bytes) {
    auto result = platform::decode_gif(bytes);
    EXPECT_TRUE(result.ok()) << result.error();
    return result.ok() ? std::move(*result) : platform::GifAnimation{};
}

// If a file is unexpectedly accepted, the empty string returned here also fails the caller's
// comparison with the expected message, so the failure shows which case it was.
std::string error_of(const Bytes& bytes, const platform::GifLimits& limits = {}) {
    auto result = platform::decode_gif(bytes, limits);
    EXPECT_FALSE(result.ok());
    return result.ok() ? std::string() : result.error();
}

// A 4 × 4 red frame, then a 2 × 2 blue square at (1, 1) with `disposal`, then a green pixel at (0, 0).
Bytes three_frames(int disposal) {
    // The third frame paints one pixel in the corner, away from the square. What it shows at
    // (1..2, 1..2) is therefore purely what the second frame's disposal left behind.
    test::GifBytes gif(4, 4, four_colours);
    gif.control(10).image(0, 0, 4, 4, filled(16, 1));
    // The control block comes before the image it describes, so `disposal` belongs to the blue
    // square and takes effect between frames two and three.
    gif.control(10, disposal).image(1, 1, 2, 2, filled(4, 2));
    gif.control(10).image(0, 0, 1, 1, {3});
    return gif.trailer().bytes;
}

TEST(GifDecoder, ComposesFramesOnTheLogicalScreen) {
    const auto animation = decoded(three_frames(1));
    ASSERT_EQ(animation.frames.size(), 3u);
    EXPECT_EQ(animation.width, 4);
    EXPECT_EQ(animation.frames[1].picture->width, 4) << "every frame is the whole screen";
    // (1, 1) is red first and blue next, so frames must hold separate pictures; one shared canvas
    // would show the later colour in both.
    EXPECT_EQ(at(animation.frames[0], 1, 1), red);
    EXPECT_EQ(at(animation.frames[1], 1, 1), blue);
    EXPECT_EQ(at(animation.frames[1], 0, 0), red);
    EXPECT_EQ(at(animation.frames[2], 0, 0), green);
    EXPECT_EQ(at(animation.frames[2], 2, 2), blue) << "disposal 1 leaves the square in place";
}

TEST(GifDecoder, DisposalClearsOrRestoresTheFramesRectangle) {
    // Disposal 2 empties the square's rectangle to full transparency, not to the header's
    // background index, which would give opaque black. (3, 3) lies outside the rectangle and keeps
    // its red.
    const auto background = decoded(three_frames(2));
    ASSERT_EQ(background.frames.size(), 3u);
    EXPECT_EQ(at(background.frames[1], 2, 2), blue) << "disposal acts after the frame was shown";
    EXPECT_EQ(at(background.frames[2], 2, 2), clear);
    EXPECT_EQ(at(background.frames[2], 3, 3), red);

    // Disposal 3 brings back the pixels from before the square was drawn, so (2, 2) is red again.
    // The green pixel shows that the third frame is painted on top of the restored screen.
    const auto previous = decoded(three_frames(3));
    ASSERT_EQ(previous.frames.size(), 3u);
    EXPECT_EQ(at(previous.frames[2], 2, 2), red);
    EXPECT_EQ(at(previous.frames[2], 0, 0), green);
}

TEST(GifDecoder, TransparentPixelsShowWhatIsUnderneath) {
    test::GifBytes gif(2, 1, four_colours);
    gif.control(10).image(0, 0, 2, 1, {1, 1});
    // Index 0 is declared transparent here, so the first pixel is skipped and keeps the red below
    // it, while index 2 paints blue as usual.
    gif.control(10, 0, 0).image(0, 0, 2, 1, {0, 2});
    const auto animation = decoded(gif.trailer().bytes);
    ASSERT_EQ(animation.frames.size(), 2u);
    EXPECT_EQ(at(animation.frames[1], 0, 0), red);
    EXPECT_EQ(at(animation.frames[1], 1, 0), blue);

    // With no earlier frame underneath, a skipped pixel reveals the starting screen itself.
    test::GifBytes first_frame(1, 1, four_colours);
    first_frame.control(10, 0, 0).image(0, 0, 1, 1, {0});
    EXPECT_EQ(at(decoded(first_frame.trailer().bytes).frames[0], 0, 0), clear) << "the screen starts transparent";
}

TEST(GifDecoder, DelaysInSecondsWithTooShortOnesReadAsATenth) {
    const struct {
        int centiseconds;
        // The cut lies between 1 and 2 centiseconds: 0 and 1 become 0.1 s, while 2 is kept as 0.02
        // s.
        double seconds;
    } cases[] = {{5, 0.05}, {0, 0.1}, {1, 0.1}, {2, 0.02}, {250, 2.5}};
    for (const auto& c : cases) {
        test::GifBytes gif(1, 1, four_colours);
        gif.control(c.centiseconds).image(0, 0, 1, 1, {1});
        const auto animation = decoded(gif.trailer().bytes);
        ASSERT_EQ(animation.frames.size(), 1u);
        EXPECT_DOUBLE_EQ(animation.frames[0].delay_seconds, c.seconds) << c.centiseconds << " cs";
    }
    // Without a control block there is no delay in the file, and the frame gets the same 0.1 s as
    // a zero delay.
    test::GifBytes no_control(1, 1, four_colours);
    EXPECT_DOUBLE_EQ(decoded(no_control.image(0, 0, 1, 1, {1}).trailer().bytes).frames[0].delay_seconds, 0.1);
}

TEST(GifDecoder, InterlacedRowsLandWhereTheyBelong) {
    // The red channel carries the row number times 30, at most 7 * 30 = 210, so it fits a byte and
    // a misplaced row can be told from its value.
    std::vector<test::GifBytes::Rgb> eight;
    for (std::uint8_t i = 0; i < 8; ++i)
        eight.push_back({static_cast<std::uint8_t>(i * 30), 0, 0});
    // Rows of an 8-row interlaced image arrive as 0, 4, 2, 6, 1, 3, 5, 7; each row's colour is its number.
    test::GifBytes gif(1, 8, eight);
    // The second row in the file holds index 4 and must land on row 4 with red 120. If the rows
    // were taken in file order, row 1 would show 120 instead of 30.
    gif.image(0, 0, 1, 8, {0, 4, 2, 6, 1, 3, 5, 7}, 8, {}, true);
    const auto animation = decoded(gif.trailer().bytes);
    ASSERT_EQ(animation.frames.size(), 1u);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(at(animation.frames[0], 0, y)[0], y * 30) << "row " << y;
}

TEST(GifDecoder, LocalColourTablesAndTheLoopCount) {
    test::GifBytes gif(1, 1, four_colours);
    // Index 1 is red in the global table and {6, 5, 4} in the local one, so the pixel tells which
    // table was used.
    gif.loop(3).image(0, 0, 1, 1, {1}, 8, {{9, 8, 7}, {6, 5, 4}});
    const auto animation = decoded(gif.trailer().bytes);
    ASSERT_EQ(animation.frames.size(), 1u);
    EXPECT_EQ(at(animation.frames[0], 0, 0), (Rgba{6, 5, 4, 255}));
    EXPECT_EQ(animation.loop_count, 3);

    // A file without the loop extension reports -1, which keeps it apart from a stored count of 0.
    test::GifBytes plain(1, 1, four_colours);
    EXPECT_EQ(decoded(plain.image(0, 0, 1, 1, {1}).trailer().bytes).loop_count, -1);
}

TEST(GifDecoder, AMissingTrailerAfterWholeFramesIsAccepted) {
    // The bytes are taken without calling trailer(), so the data ends right after the second
    // image's block terminator.
    test::GifBytes gif(2, 2, four_colours);
    gif.image(0, 0, 2, 2, filled(4, 1)).image(0, 0, 1, 1, {2});
    EXPECT_EQ(decoded(gif.bytes).frames.size(), 2u);
}

TEST(GifDecoder, DamagedFilesAreRefusedWithTheirFault) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::string error;
    };
    std::vector<Case> cases;
    {
        // Frames are numbered from 1 in the messages. With no indices the picture data is just the
        // end code, so the rectangle is the fault to report.
        test::GifBytes gif(10, 10, four_colours);
        cases.push_back({"zero-height frame", gif.image(0, 0, 5, 0, {}).trailer().bytes, "frame 1 has an empty rectangle (5 x 0 at 0,0)"});
    }
    {
        test::GifBytes gif(10, 10, four_colours);
        // A good first frame makes the message prove that frames are counted. The second one fails
        // on width alone: 8 + 4 = 12 exceeds 10, while 2 + 4 = 6 fits the height.
        gif.image(0, 0, 10, 10, filled(100, 1));
        cases.push_back({"frame outside the screen", gif.image(8, 2, 4, 4, filled(16, 1)).trailer().bytes,
                         "frame 2 (4 x 4 at 8,2) lies outside the 10 x 10 screen"});
    }
    {
        // The code size of 8 lets the value 200 be stored although the table has four colours, so
        // the LZW data itself is sound.
        test::GifBytes gif(4, 1, four_colours);
        cases.push_back({"colour index past the table", gif.image(0, 0, 4, 1, {1, 2, 200, 3}).trailer().bytes,
                         "frame 1 uses colour 200 but its colour table has 4 entries"});
    }
    {
        // 256 pixels, two clear codes and an end code make 259 codes of 9 bits, or 292 bytes,
        // stored as blocks of 255 and 37. Removing 150 bytes leaves 144 in a first block that
        // announces 255.
        test::GifBytes gif(16, 16, four_colours);
        Bytes bytes = gif.image(0, 0, 16, 16, filled(256, 1)).bytes;
        bytes.resize(bytes.size() - 150); // cut inside the picture data
        cases.push_back({"truncated LZW stream", bytes, "damaged GIF picture data in frame 1"});
    }
    {
        // The frame is one pixel, so the claimed screen size alone must cause the refusal.
        // Composing it would take 65535 * 65535 * 4 bytes, about 17 GB.
        test::GifBytes gif(65535, 65535, four_colours);
        cases.push_back({"65535 x 65535 screen", gif.image(0, 0, 1, 1, {1}).trailer().bytes,
                         "the GIF's screen is 65535 x 65535 pixels; at most 1024 x 1024 are accepted"});
    }
    {
        // Neither the header nor the image brings a table, so index 0 has no colour to stand for.
        test::GifBytes gif(4, 4, {});
        cases.push_back({"no colour table", gif.image(0, 0, 1, 1, {0}).trailer().bytes, "frame 1 has no colour table"});
    }
    {
        test::GifBytes gif(4, 4, four_colours);
        cases.push_back({"no frames", gif.trailer().bytes, "the GIF has no frames"});
    }
    {
        test::GifBytes gif(0, 4, four_colours);
        cases.push_back({"zero-width screen", gif.image(0, 0, 1, 1, {0}).trailer().bytes, "the GIF's screen is 0 x 4 pixels"});
    }
    cases.push_back({"not a GIF", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, "not a readable GIF"});
    cases.push_back({"empty file", {}, "not a readable GIF"});

    for (const Case& c : cases) {
        const std::string error = error_of(c.bytes);
        // rfind with position 0 succeeds only when the message starts with the expected text, so
        // the decoder may add more detail after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
    }
}

TEST(GifDecoder, FrameCountAndTotalSizeLimits) {
    test::GifBytes gif(8, 8, four_colours);
    for (int i = 0; i < 4; ++i)
        gif.image(0, 0, 1, 1, {1});
    const Bytes four = gif.trailer().bytes;

    platform::GifLimits three_frames;
    // Four frames against a limit of three: the file is refused as a whole, not shortened to the
    // first three.
    three_frames.max_frames = 3;
    EXPECT_EQ(error_of(four, three_frames), "the GIF has more than 3 frames");

    platform::GifLimits small_memory;
    // Each composed frame costs 8 * 8 * 4 = 256 bytes although its image is one pixel. Three fill
    // the 768 bytes exactly and the fourth would need 1024.
    small_memory.max_total_bytes = 3 * 8 * 8 * 4; // room for three composed frames
    EXPECT_EQ(error_of(four, small_memory), "the GIF's frames need more than 768 bytes once decoded");
}

TEST(GifDecoder, StepsOneFrameAtATime) {
    platform::GifDecoder decoder(three_frames(1));
    // The screen size can be read before the first call to next().
    EXPECT_EQ(decoder.width(), 4);
    EXPECT_EQ(decoder.next(), platform::GifDecoder::Progress::frame_ready);
    EXPECT_EQ(decoder.frames_decoded(), 1u);
    EXPECT_EQ(decoder.next(), platform::GifDecoder::Progress::frame_ready);
    EXPECT_EQ(decoder.next(), platform::GifDecoder::Progress::frame_ready);
    // The third picture is reported as frame_ready, and the end comes from a call of its own.
    // Calling again afterwards is harmless and repeats finished.
    EXPECT_EQ(decoder.next(), platform::GifDecoder::Progress::finished);
    EXPECT_EQ(decoder.next(), platform::GifDecoder::Progress::finished);
    EXPECT_EQ(decoder.take_animation().frames.size(), 3u);
}

TEST(GifDecoder, ReadsBackTheGeneratedAnimation) {
    const platform::GifIndexedAnimation source = platform::make_sample_animation(128, 128, 30, 7);
    const auto gif = platform::encode_gif(source);
    ASSERT_TRUE(gif.ok()) << gif.error();
    const auto animation = decoded(*gif);
    ASSERT_EQ(animation.frames.size(), 30u);
    EXPECT_EQ(animation.width, 128);
    EXPECT_EQ(animation.loop_count, 0);
    // Thirty frames in 3.0 s average 0.1 s each.
    EXPECT_DOUBLE_EQ(animation.duration_seconds(), 3.0);
    for (const int f : {0, 17, 29})
        for (const auto& [x, y] : {std::pair{0, 0}, {64, 64}, {127, 100}, {31, 5}}) {
            // Source indices are stored row by row, 128 to a row, so (127, 100) is entry 100 * 128
            // + 127 = 12927. The match is exact because GIF stores palette indices without loss.
            const auto& colour = source.palette[source.frames[f].indices[static_cast<std::size_t>(y) * 128 + x]];
            EXPECT_EQ(at(animation.frames[f], x, y), (Rgba{colour[0], colour[1], colour[2], 255}))
                << "frame " << f << " at " << x << "," << y;
        }
}

} // namespace

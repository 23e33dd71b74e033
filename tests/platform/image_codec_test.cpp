// Still pictures: PNG in and out, JPEG in, the size limits checked from the header, and
// files that are damaged or not pictures at all.
#include "platform/image_file.hpp"
#include "platform/jpeg_codec.hpp"
#include "platform/png_codec.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>
#include <spng.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Six pixels with every channel different, alpha included.
engine::Texture three_by_two() {
    // The 24 values are 3 * 2 pixels of four bytes, which must match the texture's size. The third
    // pixel is blue with alpha 0, so a codec that drops the colour of invisible pixels would be
    // caught.
    engine::Texture t(3, 2);
    const std::uint8_t values[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 250, 240, 230, 220, 1, 2, 3, 4};
    t.pixels.assign(std::begin(values), std::end(values));
    return t;
}

// The checksum PNG uses for its chunks, worked out bit by bit without a table: it starts from all
// ones and is inverted at the end.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put_be32(Bytes& out, std::uint32_t v) {
    // PNG numbers put the high byte first: 13 becomes 0, 0, 0, 13. The shift must be signed,
    // because the loop ends when it drops below zero.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, while the CRC covers the type and the data, hence the joined
// copy. `type` must have at least four characters.
void put_chunk(Bytes& out, const char* type, const Bytes& data) {
    put_be32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put_be32(out, crc32(typed.data(), typed.size()));
}

// A PNG with a valid signature and header that claims `width` × `height` and has no pixels.
Bytes png_header_only(std::uint32_t width, std::uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    put_be32(header, width);
    put_be32(header, height);
    // Bit depth 8 and colour type 6 (RGBA), then compression, filter and interlace methods, all 0.
    // With the two sizes this makes the 13 bytes an IHDR chunk must have.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    put_chunk(out, "IHDR", header);
    // There is no IDAT chunk, so a decoder that went on to the pixels would report a different
    // error from the size limit.
    put_chunk(out, "IEND", {});
    return out;
}

Bytes encode(const engine::Texture& t) {
    // A failed encode is recorded and gives empty bytes, so the calling test goes on and fails at
    // its own checks too.
    auto png = platform::encode_png(t);
    EXPECT_TRUE(png.ok()) << png.error();
    return png.ok() ? *png : Bytes{};
}

// Writes PNG kinds other than the RGBA textures passed to platform::encode_png. `rows` holds one
// byte per pixel for the grey and indexed images used here.
Bytes encode_png_with_spng(int width, int height, std::uint8_t color_type, const Bytes& rows,
                           const std::vector<spng_plte_entry>& palette = {}, const Bytes& alphas = {}) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    // Has to be set before encoding: it makes spng collect the file in memory, where
    // spng_get_png_buffer fetches it.
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.bit_depth = 8;
    header.color_type = color_type;
    spng_set_ihdr(ctx, &header);
    if (!palette.empty()) {
        spng_plte plte{};
        plte.n_entries = static_cast<std::uint32_t>(palette.size());
        // The entries array has 256 fixed slots, the most an 8-bit index can reach, so the palette
        // must not be longer.
        for (std::size_t i = 0; i < palette.size(); ++i)
            plte.entries[i] = palette[i];
        spng_set_plte(ctx, &plte);
    }
    if (!alphas.empty()) {
        spng_trns trns{};
        // Type 3 is the indexed colour type: alpha is given per palette entry, in palette order,
        // so this belongs with a palette.
        trns.n_type3_entries = static_cast<std::uint32_t>(alphas.size());
        for (std::size_t i = 0; i < alphas.size(); ++i)
            trns.type3_alpha[i] = alphas[i];
        spng_set_trns(ctx, &trns);
    }
    // SPNG_FMT_PNG means the rows are already in the format the header describes, so their size
    // must match it exactly. Finalizing writes the closing chunk, without which the buffer isn't a
    // complete file.
    EXPECT_EQ(spng_encode_image(ctx, rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), 0);
    std::size_t length = 0;
    int error = 0;
    auto* buffer = static_cast<std::uint8_t*>(spng_get_png_buffer(ctx, &length, &error));
    Bytes out(buffer, buffer + length);
    // Fetching the buffer hands its ownership to the caller, so it is freed here, separately from
    // the context.
    std::free(buffer);
    spng_ctx_free(ctx);
    return out;
}

Bytes jpeg_of(const Bytes& rgb, int width, int height) {
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means tightly packed rows of width * 3 bytes. Since `jpeg` starts null the
    // library allocates the output, which must go back through tjFree. Quality 95 without chroma
    // subsampling keeps colours close to the input.
    EXPECT_EQ(tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_444, 95, 0), 0);
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);
    return out;
}

Bytes solid_jpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Bytes rgb;
    for (int i = 0; i < width * height; ++i)
        rgb.insert(rgb.end(), {r, g, b});
    return jpeg_of(rgb, width, height);
}

// Busy enough that the picture data, not the header, makes up most of the file.
Bytes noisy_jpeg(int width, int height) {
    Bytes rgb;
    // The fixed seed gives the same picture on each run. The top byte is used because the low bits
    // of such a generator repeat after a short cycle.
    std::uint32_t state = 12345;
    for (int i = 0; i < width * height * 3; ++i) {
        state = state * 1103515245u + 12345u;
        rgb.push_back(static_cast<std::uint8_t>(state >> 24));
    }
    return jpeg_of(rgb, width, height);
}

TEST(ImageSize, LimitsAreCheckedFromTheClaimedSize) {
    struct Case {
        std::uint64_t width, height;
        std::size_t max_decoded;
        std::string problem; // empty: accepted
    };
    // Both limits include their end value: 4096 * 4096 * 4 is exactly 64 MiB and 1024 * 2048 * 4
    // exactly 8 MiB, and both pass. 16777216 x 1 also comes to 64 MiB, so its width is the reason
    // it fails.
    const Case cases[] = {
        {4096, 4096, 64u << 20, ""},
        {4097, 1, 64u << 20, "the picture is 4097 x 1 pixels; at most 4096 x 4096 are accepted"},
        {16777216, 1, 64u << 20, "the picture is 16777216 x 1 pixels; at most 4096 x 4096 are accepted"},
        {0, 5, 64u << 20, "the picture claims a size of 0 x 5 pixels"},
        {2048, 2048, 8u << 20, "the picture is 2048 x 2048 pixels, 16777216 bytes decoded; at most 8388608 bytes are accepted"},
        {1024, 2048, 8u << 20, ""},
    };
    for (const Case& c : cases) {
        platform::ImageLimits limits;
        // Only the byte limit varies; the limit of 4096 per side is the default.
        limits.max_decoded_bytes = c.max_decoded;
        EXPECT_EQ(platform::image_size_problem(c.width, c.height, limits), c.problem) << c.width << " x " << c.height;
    }
}

TEST(Png, RoundTripKeepsEveryChannel) {
    const engine::Texture original = three_by_two();
    const Bytes png = encode(original);
    EXPECT_TRUE(platform::looks_like_png(png));
    const auto decoded = platform::decode_png(png);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    // Comparing the whole buffer covers alpha as well, including the colour under alpha 0.
    EXPECT_EQ(decoded->pixels, original.pixels);
}

TEST(Png, OtherColourTypesArriveAsRgba) {
    // Each grey value is repeated in red, green and blue, and the missing alpha becomes 255.
    const Bytes gray = encode_png_with_spng(2, 1, SPNG_COLOR_TYPE_GRAYSCALE, {7, 200});
    const auto g = platform::decode_png(gray);
    ASSERT_TRUE(g.ok()) << g.error();
    EXPECT_EQ(g->pixels, (Bytes{7, 7, 7, 255, 200, 200, 200, 255}));

    // The row uses index 1 before index 0, so palette order and pixel order differ and a mix-up
    // between them would show.
    const Bytes indexed = encode_png_with_spng(2, 1, SPNG_COLOR_TYPE_INDEXED, {1, 0}, {{10, 20, 30, 0}, {40, 50, 60, 0}}, {0, 255});
    const auto p = platform::decode_png(indexed);
    ASSERT_TRUE(p.ok()) << p.error();
    EXPECT_EQ(p->pixels, (Bytes{40, 50, 60, 255, 10, 20, 30, 0})) << "the transparency chunk gives index 0 alpha 0";
}

TEST(Png, RefusesAHugeClaimBeforeDecoding) {
    const auto decoded = platform::decode_png(png_header_only(16777216, 1));
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error(), "the picture is 16777216 x 1 pixels; at most 4096 x 4096 are accepted");
}

TEST(Png, DamagedFilesGiveErrors) {
    const Bytes good = encode(three_by_two());
    Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    Bytes bad_crc = good;
    // The signature takes 8 bytes, and the length, type and data of IHDR take 4 + 4 + 13, so byte
    // 29 is the first of its CRC.
    bad_crc[29] ^= 0xFF; // inside the IHDR chunk's CRC
    Bytes bad_data = good;
    // The file ends with 12 bytes of IEND after the 4 bytes of IDAT's CRC, so 20 from the end is
    // the fourth-last byte of the compressed data.
    bad_data[good.size() - 20] ^= 0x55; // inside IDAT
    const Bytes signature_only(good.begin(), good.begin() + 8);
    // The four kinds of damage may fail with different messages, so the test asks for some message
    // and not for a certain wording.
    for (const Bytes* damaged : std::initializer_list<const Bytes*>{&truncated, &bad_crc, &bad_data, &signature_only}) {
        const auto decoded = platform::decode_png(*damaged);
        EXPECT_FALSE(decoded.ok());
        EXPECT_FALSE(decoded.error().empty());
    }
}

TEST(Png, EncodingRefusesAnInconsistentTexture) {
    EXPECT_FALSE(platform::encode_png(engine::Texture{}).ok());
    engine::Texture short_buffer(4, 4);
    // A 4 x 4 texture needs 64 bytes. An encoder that trusted width and height would read past the
    // 10 that are there.
    short_buffer.pixels.resize(10);
    const auto png = platform::encode_png(short_buffer);
    ASSERT_FALSE(png.ok());
    EXPECT_TRUE(contains(png.error(), "4 x 4")) << png.error();
}

TEST(Jpeg, DecodesToOpaqueRgba) {
    // Unequal sides would expose swapped width and height.
    const Bytes jpeg = solid_jpeg(16, 8, 200, 40, 40);
    const auto decoded = platform::decode_jpeg(jpeg);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->width, 16);
    EXPECT_EQ(decoded->height, 8);
    const std::uint8_t* p = decoded->pixel(5, 3);
    // JPEG is lossy, so colours may be off by a few steps. Alpha isn't stored in the file but
    // filled in by the decoder, so it is compared exactly.
    EXPECT_NEAR(p[0], 200, 4);
    EXPECT_NEAR(p[1], 40, 4);
    EXPECT_NEAR(p[2], 40, 4);
    EXPECT_EQ(p[3], 255);
}

TEST(Jpeg, RefusesAHugeClaimAndDamage) {
    Bytes huge = solid_jpeg(16, 16, 0, 0, 0);
    // Looks for the baseline frame header, FF C0. Two length bytes and a precision byte follow the
    // marker, which puts the height at offsets 5 and 6 and the width at 7 and 8, high byte first;
    // 0xEA60 is 60000.
    for (std::size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0xEA, huge[i + 6] = 0x60; // height 60000
            huge[i + 7] = 0xEA, huge[i + 8] = 0x60; // width 60000
            break;
        }
    const auto refused = platform::decode_jpeg(huge);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "the picture is 60000 x 60000 pixels; at most 4096 x 4096 are accepted");

    // A solid picture compresses to so little that a cut at two thirds could fall in the header
    // tables. Noise puts the cut in the picture data, and decoding the whole file first shows that
    // the cut is what breaks it.
    const Bytes good = noisy_jpeg(128, 128);
    ASSERT_TRUE(platform::decode_jpeg(good).ok());
    const Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() * 2 / 3));
    const auto cut = platform::decode_jpeg(truncated);
    ASSERT_FALSE(cut.ok()) << "a cut-off JPEG is refused, not shown half grey";
    EXPECT_TRUE(contains(cut.error(), "damaged JPEG")) << cut.error();
}

TEST(DecodeImage, TellsFormatsApartByContent) {
    const Bytes png = encode(three_by_two());
    const Bytes jpeg = solid_jpeg(8, 8, 1, 2, 3);
    EXPECT_TRUE(platform::decode_image(png).ok());
    EXPECT_TRUE(platform::decode_image(jpeg).ok());

    struct Case {
        Bytes bytes;
        std::string error;
    };
    // A GIF header is refused too, since this function handles still pictures. Empty input has its
    // own message, so a zero-byte file isn't mistaken for an unknown format.
    const Case cases[] = {
        {{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "not a PNG or JPEG picture"},
        {{'<', 'h', 't', 'm', 'l', '>'}, "not a PNG or JPEG picture"},
        {{}, "the picture is empty (0 bytes)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::decode_image(c.bytes).error(), c.error);
}

TEST(ImageFile, LoadsWhateverTheCacheKeptAndNamesTheFileOnFailure) {
    test::TempFolder folder;
    // The cache names every still picture .png; a JPEG kept under that name still loads.
    const auto jpeg_as_png = folder.write("SelfCrossPromo_0.png", solid_jpeg(8, 4, 9, 9, 9));
    const auto loaded = platform::load_image_file(jpeg_as_png);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded->width, 8);

    // No file of this name was written to the folder; the name in the message is what lets a log
    // reader find the picture.
    const auto missing = platform::load_image_file(folder.path() / "SelfCrossPromo_7.png");
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(contains(missing.error(), "SelfCrossPromo_7.png")) << missing.error();

    const auto text = folder.write("page.png", std::string_view("<html>404</html>"));
    const auto not_picture = platform::load_image_file(text);
    ASSERT_FALSE(not_picture.ok());
    EXPECT_TRUE(contains(not_picture.error(), "page.png: not a PNG or JPEG picture")) << not_picture.error();

    platform::ImageLimits small;
    // A PNG's signature and IHDR chunk alone take 33 bytes, so this valid file can only be refused
    // for its size.
    small.max_file_bytes = 16;
    const auto png = folder.write("big.png", encode(three_by_two()));
    const auto too_big = platform::load_image_file(png, small);
    ASSERT_FALSE(too_big.ok());
    EXPECT_TRUE(contains(too_big.error(), "at most 16 are read")) << too_big.error();
}

TEST(ImageFile, SpriteCoversTheWholePictureWithItsPivotAndScale) {
    test::TempFolder folder;
    // The pixel values don't matter here; the 80 x 20 shape does, as it gives a different result
    // on each axis.
    engine::Texture t(80, 20);
    const auto file = folder.write("NativeAds_0.png", encode(t));
    // At 40 pixels per unit the picture measures 80 / 40 = 2 by 20 / 40 = 0.5 units.
    const auto sprite = platform::load_sprite_file(file, {0.5f, 0.5f}, 40.0f);
    ASSERT_TRUE(sprite.ok()) << sprite.error();
    EXPECT_EQ(sprite->rect, (engine::PixelRect{0, 0, 80, 20}));
    EXPECT_EQ(sprite->pivot, engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->size_in_units(), engine::Vec2(2.0f, 0.5f));
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_EQ(sprite->texture->width, 80);
}

} // namespace

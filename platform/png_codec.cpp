// PNG decoding and encoding on libspng.
#include "platform/png_codec.hpp"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace platform {

namespace {

// Turns PNG bytes into RGBA8 textures and back through libspng. Both directions check their input
// first, then run one spng context from creation to result, and report each refusal as a failed
// Outcome with a message. Decoding goes from signature to header to size limits before it
// allocates pixels; encoding first decides whether alpha can be dropped, since that sets both the
// header's colour type and the bytes handed over.
constexpr std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Text and other side chunks are never needed; this caps what a file can make spng keep.
constexpr std::size_t max_chunk_bytes = 1u << 20;
constexpr std::size_t max_chunk_cache_bytes = 4u << 20;

// Frees the context on every return path, including the early failures.
struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

std::string spng_problem(const char* what, int code) { return std::string(what) + ": " + spng_strerror(code); }

} // namespace

// The length is compared first, so inputs shorter than eight bytes, empty ones included, are
// turned down without reading past their end.
bool looks_like_png(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof png_signature && std::equal(std::begin(png_signature), std::end(png_signature), bytes.begin());
}

Outcome<engine::Texture> decode_png(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    using Result = Outcome<engine::Texture>;
    if (!looks_like_png(bytes)) return Result::failure("not a PNG file (its first bytes are not the PNG signature)");

    Context ctx(spng_ctx_new(0));
    if (!ctx) return Result::failure("the PNG decoder could not be created");
    spng_set_chunk_limits(ctx.get(), max_chunk_bytes, max_chunk_cache_bytes);
    // spng reads from the caller's bytes rather than a copy, so they must stay in place until
    // decoding ends.
    if (int r = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) return Result::failure(spng_problem("unreadable PNG", r));

    spng_ihdr header{};
    if (int r = spng_get_ihdr(ctx.get(), &header)) return Result::failure(spng_problem("unreadable PNG header", r));
    // The header alone gives the dimensions, so a small file that claims a huge picture is refused
    // before its pixels are allocated.
    if (std::string problem = image_size_problem(header.width, header.height, limits); !problem.empty()) return Result::failure(problem);

    std::size_t size = 0;
    if (int r = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) return Result::failure(spng_problem("unreadable PNG", r));
    engine::Texture texture(static_cast<int>(header.width), static_cast<int>(header.height));
    // spng writes `size` bytes straight into the texture, so the two must agree: a 2 x 3 picture
    // needs 2 * 3 * 4 = 24 bytes.
    if (size != texture.byte_size()) return Result::failure("the PNG decoder disagrees about the picture's size");
    if (int r = spng_decode_image(ctx.get(), texture.pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return Result::failure(spng_problem("damaged PNG", r));
    return Result::success(std::move(texture));
}

namespace {

// Alpha is the fourth byte of each pixel, so the scan starts at 3 and steps by 4, stopping at the
// first value below 255.
bool fully_opaque(const engine::Texture& texture) {
    for (std::size_t i = 3; i < texture.byte_size(); i += 4)
        if (texture.pixels[i] != 255) return false;
    return true;
}

} // namespace

Outcome<std::vector<std::uint8_t>> encode_png(const engine::Texture& texture) {
    using Result = Outcome<std::vector<std::uint8_t>>;
    if (texture.width <= 0 || texture.height <= 0) return Result::failure("an empty texture cannot be saved as PNG");
    if (texture.byte_size() != static_cast<std::size_t>(texture.width) * texture.height * 4)
        return Result::failure("the texture's pixel buffer does not match its " + std::to_string(texture.width) + " x " +
                               std::to_string(texture.height) + " size");

    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return Result::failure("the PNG encoder could not be created");
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(texture.width);
    header.height = static_cast<std::uint32_t>(texture.height);
    header.bit_depth = 8;
    // A picture with no transparency (a screenshot) is saved as RGB, as viewers and share
    // targets expect of one; anything else keeps its alpha.
    std::vector<std::uint8_t> rgb;
    if (fully_opaque(texture)) {
        rgb.reserve(texture.byte_size() / 4 * 3);
        for (std::size_t i = 0; i < texture.byte_size(); i += 4)
            rgb.insert(rgb.end(), texture.pixels.begin() + i, texture.pixels.begin() + i + 3);
    }
    header.color_type = rgb.empty() ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    if (int r = spng_set_ihdr(ctx.get(), &header)) return Result::failure(spng_problem("PNG header refused", r));
    const void* rows = rgb.empty() ? static_cast<const void*>(texture.pixels.data()) : rgb.data();
    const std::size_t length_in = rgb.empty() ? texture.byte_size() : rgb.size();
    if (int r = spng_encode_image(ctx.get(), rows, length_in, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
        return Result::failure(spng_problem("PNG encoding failed", r));

    std::size_t length = 0;
    int error = 0;
    std::unique_ptr<std::uint8_t, decltype(&std::free)> buffer(static_cast<std::uint8_t*>(spng_get_png_buffer(ctx.get(), &length, &error)),
                                                               &std::free);
    if (!buffer) return Result::failure(spng_problem("PNG encoding failed", error));
    return Result::success(std::vector<std::uint8_t>(buffer.get(), buffer.get() + length));
}

} // namespace platform

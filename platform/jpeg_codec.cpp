// JPEG decoding on libturbojpeg.
#include "platform/jpeg_codec.hpp"

#include <turbojpeg.h>

#include <climits>
#include <memory>
#include <string>

namespace platform {

namespace {

// Decodes a JPEG held in memory into an RGBA8 texture with libturbojpeg. decode_jpeg checks the
// signature, reads the header, passes the size it claims through image_size_problem, and only then
// allocates the texture and decodes into it. Handle destroys the decompressor on each way out.
struct HandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

} // namespace

bool looks_like_jpeg(std::span<const std::uint8_t> bytes) {
    // The length is tested first, so shorter input is never indexed.
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

Outcome<engine::Texture> decode_jpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    using Result = Outcome<engine::Texture>;
    if (!looks_like_jpeg(bytes)) return Result::failure("not a JPEG file (it does not start with a JPEG marker)");
    // The library takes the length as unsigned long, which has 32 bits on some platforms; the
    // casts below would cut a longer size.
    if (bytes.size() > ULONG_MAX) return Result::failure("the JPEG file is too large");

    Handle handle(tjInitDecompress());
    if (!handle) return Result::failure("the JPEG decoder could not be created");
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling,
                            &colorspace) != 0)
        return Result::failure(std::string("unreadable JPEG header: ") + tjGetErrorStr2(handle.get()));
    // Must precede the unsigned casts, which would turn -1 into an enormous width.
    if (width < 0 || height < 0) return Result::failure("unreadable JPEG header: negative size");
    if (std::string problem = image_size_problem(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), limits);
        !problem.empty())
        return Result::failure(problem);

    engine::Texture texture(width, height);
    // Progressive files with absurd numbers of scans are a known way to burn CPU; the
    // scan limit refuses them.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    // tjDecompress2 is not told the buffer's size, so the texture must have the header's
    // dimensions. Pitch 0 means rows without padding: 640 pixels take 2560 bytes.
    if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), texture.pixels.data(), width, 0, height,
                      TJPF_RGBA, flags) != 0)
        return Result::failure(std::string("damaged JPEG: ") + tjGetErrorStr2(handle.get()));
    return Result::success(std::move(texture));
}

} // namespace platform

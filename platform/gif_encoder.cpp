// GIF encoding on giflib's record writer.
#include "platform/gif_encoder.hpp"

#include <gif_lib.h>

#include <cmath>
#include <string>

namespace platform {

namespace {

// Turns a palette animation into the bytes of a GIF held in memory. encode_gif runs check over the
// whole input first, pads the palette, then opens giflib with write_to_memory as its sink and
// writes the screen, the loop block and the frames in that order. giflib carries the output vector
// in UserData, so the vector has to outlive the encoder handle. Once the handle is open, an early
// failure return leaves Writer to close it.
int write_to_memory(GifFileType* gif, const GifByteType* data, int length) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out.insert(out.end(), data, data + length);
    return length;
}

std::string giflib_problem(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "unknown giflib error " + std::to_string(code);
}

// Returns an empty string when the animation can be written, otherwise the first problem found.
// encode_gif relies on it and repeats none of these tests.
std::string check(const GifIndexedAnimation& a) {
    if (a.width <= 0 || a.height <= 0 || a.width > 65535 || a.height > 65535)
        return "a GIF screen of " + std::to_string(a.width) + " x " + std::to_string(a.height) + " pixels cannot be written";
    if (a.palette.empty() || a.palette.size() > 256) return "a GIF palette holds 1 to 256 colours, not " + std::to_string(a.palette.size());
    if (a.frames.empty()) return "a GIF needs at least one frame";
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        const auto& f = a.frames[i];
        const std::string name = "frame " + std::to_string(i + 1);
        // The right and bottom edges may touch the screen's: with a screen 100 wide, left 60 and
        // width 40 pass, width 41 does not.
        if (f.width <= 0 || f.height <= 0 || f.left < 0 || f.top < 0 || f.left + f.width > a.width || f.top + f.height > a.height)
            return name + " does not fit the screen";
        // encode_gif reads rows through a raw pointer, so the count must match exactly. The cast
        // makes the product a size_t before multiplying.
        if (f.indices.size() != static_cast<std::size_t>(f.width) * f.height) return name + " has the wrong number of pixels";
        // The cast keeps the comparison signed. Compared as unsigned, -1 for no transparent colour
        // would become a huge number and be refused.
        if (f.transparent_index >= static_cast<int>(a.palette.size())) return name + "'s transparent colour is beyond the palette";
        // Indices are held against the real palette, not the padded table: with 5 colours, index 6
        // is refused although the table has 8 entries.
        for (std::uint8_t index : f.indices)
            if (index >= a.palette.size()) return name + " uses colour " + std::to_string(index) + " beyond the palette";
    }
    return {};
}

struct Writer {
    GifFileType* gif = nullptr;
    ~Writer() {
        if (gif) {
            int ignored = 0;
            EGifCloseFile(gif, &ignored);
        }
    }
};

} // namespace

Outcome<std::vector<std::uint8_t>> encode_gif(const GifIndexedAnimation& animation) {
    using Result = Outcome<std::vector<std::uint8_t>>;
    if (std::string problem = check(animation); !problem.empty()) return Result::failure(problem);

    // giflib wants a power-of-two table; the extra entries are never used.
    int table_size = 2;
    // 5 colours give 2, 4, 8; a single colour keeps the minimum of 2, and 256 stays 256.
    while (table_size < static_cast<int>(animation.palette.size()))
        table_size *= 2;
    std::vector<GifColorType> colours(static_cast<std::size_t>(table_size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < animation.palette.size(); ++i)
        colours[i] = GifColorType{animation.palette[i][0], animation.palette[i][1], animation.palette[i][2]};
    ColorMapObject* map = GifMakeMapObject(table_size, colours.data());
    if (!map) return Result::failure("out of memory for the GIF palette");

    std::vector<std::uint8_t> out;
    int code = 0;
    // Declared after `out` so that it is destroyed first: closing an unfinished handle still
    // writes the trailer into that vector.
    Writer writer;
    writer.gif = EGifOpen(&out, write_to_memory, &code);
    if (!writer.gif) {
        GifFreeMapObject(map);
        return Result::failure("the GIF encoder could not start: " + giflib_problem(code));
    }
    GifFileType* gif = writer.gif;
    // Has to come before the screen descriptor, which writes the version header. Extension blocks
    // belong to GIF89a.
    EGifSetGifVersion(gif, true);
    const int put_screen = EGifPutScreenDesc(gif, animation.width, animation.height, 8, 0, map);
    // giflib made its own copy of the map, so ours is freed here whether or not the screen was
    // accepted.
    GifFreeMapObject(map);
    if (put_screen == GIF_ERROR) return Result::failure("GIF screen refused: " + giflib_problem(gif->Error));

    const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block id 1, then the count with its low byte first: 300 is 0x012C and becomes 0x2C,
    // 0x01.
    const GifByteType loops[] = {1, static_cast<GifByteType>(animation.loop_count & 0xff),
                                 static_cast<GifByteType>((animation.loop_count >> 8) & 0xff)};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof netscape, netscape) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof loops, loops) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
        return Result::failure("GIF loop block refused: " + giflib_problem(gif->Error));

    for (const auto& frame : animation.frames) {
        GraphicsControlBlock control{};
        control.DisposalMode = static_cast<int>(frame.disposal);
        control.UserInputFlag = false;
        // GIF delays are hundredths of a second. Rounding matters because 0.29 * 100 falls just
        // below 29 and truncation would give 28.
        control.DelayTime = static_cast<int>(std::lround(frame.delay_seconds * 100.0));
        control.TransparentColor = frame.transparent_index;
        GifByteType block[4];
        const std::size_t length = EGifGCBToExtension(&control, block);
        // A graphics control block applies to the image that follows it, so the two are written as
        // a pair. The null colour map makes the frame use the screen's palette.
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) == GIF_ERROR ||
            EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr) == GIF_ERROR)
            return Result::failure("GIF frame refused: " + giflib_problem(gif->Error));
        // EGifPutLine takes a writable row and masks its pixels in place, so each row is copied
        // out of the const animation first.
        std::vector<GifPixelType> row(static_cast<std::size_t>(frame.width));
        for (int y = 0; y < frame.height; ++y) {
            const auto* source = frame.indices.data() + static_cast<std::size_t>(y) * frame.width;
            row.assign(source, source + frame.width);
            if (EGifPutLine(gif, row.data(), frame.width) == GIF_ERROR)
                return Result::failure("GIF pixels refused: " + giflib_problem(gif->Error));
        }
    }

    // Taken from Writer before the explicit close, or its destructor would close the same handle
    // again. The error comes through `code` because `gif` must not be read after closing.
    writer.gif = nullptr;
    if (EGifCloseFile(gif, &code) == GIF_ERROR) return Result::failure("the GIF could not be finished: " + giflib_problem(code));
    return Result::success(std::move(out));
}

} // namespace platform

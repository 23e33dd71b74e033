// GIF decoding on giflib's record reader (never DGifSlurp, which trusts the file's sizes).
#include "platform/gif_decoder.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Decodes a GIF held in memory into full-screen RGBA frames, one for each successful call of next.
// State owns the bytes, and giflib pulls them through a read callback; its record loop takes in
// extensions until an image comes, checks that image and composes it onto a canvas kept between
// frames. Limits are tested before the matching memory is taken. The first failure or the end of
// the file is final, and later calls repeat it. decode_gif runs the whole sequence and returns
// either the animation or the error text.
struct MemoryReader {
    const std::vector<std::uint8_t>* bytes = nullptr;
    std::size_t position = 0;
};

// Gives giflib what is left when it asks for more, and 0 at the end. The position never passes the
// size, so the subtraction cannot wrap.
int read_from_memory(GifFileType* gif, GifByteType* out, int length) {
    auto& reader = *static_cast<MemoryReader*>(gif->UserData);
    if (length <= 0) return 0;
    const std::size_t left = reader.bytes->size() - reader.position;
    const std::size_t n = std::min(left, static_cast<std::size_t>(length));
    if (n == 0) return 0;
    std::memcpy(out, reader.bytes->data() + reader.position, n);
    reader.position += n;
    return static_cast<int>(n);
}

std::string giflib_problem(int code) {
    // giflib returns null for a code it does not know, which a std::string cannot be built from.
    const char* text = GifErrorString(code);
    return text ? text : "unknown giflib error " + std::to_string(code);
}

// Rows of an interlaced image arrive in four passes.
std::vector<int> row_order(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    // For a height of 10 the passes give rows 0 8, then 4, then 2 6, then 1 3 5 7 9: each row
    // once.
    constexpr int start[4] = {0, 4, 2, 1};
    constexpr int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            rows.push_back(y);
    return rows;
}

} // namespace

double GifAnimation::duration_seconds() const {
    double total = 0;
    for (const auto& frame : frames)
        total += frame.delay_seconds;
    return total;
}

// Lives on the heap behind the decoder's pointer, so the reader address handed to giflib stays
// valid for as long as the file is open.
struct GifDecoder::State {
    std::vector<std::uint8_t> bytes;
    GifLimits limits;
    MemoryReader reader;
    GifFileType* gif = nullptr;
    // Starts as frame_ready, which here means only that decoding may go on.
    Progress progress = Progress::frame_ready;
    std::string error;
    GifAnimation animation;
    // The RGBA screen as the frames so far have left it; each new image is painted over it.
    std::vector<std::uint8_t> canvas;
    std::vector<std::uint8_t> indices;
    // What the next image's control block said, reset after each image.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};

    // The handle is still null when giflib refused the file in open.
    ~State() {
        if (gif) {
            int ignored = 0;
            DGifCloseFile(gif, &ignored);
        }
    }

    // Returns the failed state, so that a caller can record the reason and leave in one statement.
    Progress fail(std::string why) {
        error = std::move(why);
        progress = Progress::failed;
        return progress;
    }

    // Names the frame being worked on, which is not in the list yet: with 2 frames stored it says
    // "frame 3".
    std::string frame_name() const { return "frame " + std::to_string(animation.frames.size() + 1); }

    // Throws nothing for a bad file; the failure is stored and comes out of the first next().
    void open() {
        // Has to be set before DGifOpen, which already reads the file's header through the
        // callback.
        reader.bytes = &bytes;
        int code = 0;
        gif = DGifOpen(&reader, read_from_memory, &code);
        if (!gif) {
            fail("not a readable GIF: " + giflib_problem(code));
            return;
        }
        const int w = gif->SWidth;
        const int h = gif->SHeight;
        if (w <= 0 || h <= 0) {
            fail("the GIF's screen is " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
            return;
        }
        if (w > limits.max_width || h > limits.max_height) {
            fail("the GIF's screen is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
                 std::to_string(limits.max_width) + " x " + std::to_string(limits.max_height) + " are accepted");
            return;
        }
        animation.width = w;
        animation.height = h;
        // All zero bytes make the screen transparent at the start. The cast comes first so that
        // the product is not computed in int; 100 x 50 pixels take 20000 bytes.
        canvas.assign(static_cast<std::size_t>(w) * h * 4, 0);
    }

    // A result of frame_ready means the extension was read and the record loop may go on, not that
    // a picture is there.
    Progress read_extension() {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return fail("damaged GIF extension: " + giflib_problem(gif->Error));
        bool netscape = false;
        bool first = true;
        while (block) {
            // block[0] is the sub-block's length; giflib hands out whole sub-blocks.
            if (code == GRAPHICS_EXT_FUNC_CODE && first) {
                if (block[0] < 4) return fail("damaged GIF: a graphics control block is too short");
                DGifExtensionToGCB(block[0], block + 1, &control);
            } else if (code == APPLICATION_EXT_FUNC_CODE && first) {
                // The name block only marks the extension as the looping one; the count follows in
                // a later sub-block with id 1.
                netscape = block[0] == 11 && std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0;
            } else if (netscape && block[0] >= 3 && block[1] == 1) {
                // The count is stored low byte first: bytes 44 and 1 give 44 + 256 = 300.
                animation.loop_count = block[2] | (block[3] << 8);
            }
            first = false;
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return fail("damaged GIF extension: " + giflib_problem(gif->Error));
        }
        return Progress::frame_ready;
    }

    Progress read_image() {
        const std::size_t screen_bytes = canvas.size();
        // Tested when another image begins, so a file with exactly max_frames frames is accepted.
        if (static_cast<int>(animation.frames.size()) >= limits.max_frames)
            return fail("the GIF has more than " + std::to_string(limits.max_frames) + " frames");
        // Each frame is stored at full screen size however small its rectangle: on a 100 x 100
        // screen the fourth frame brings the total to 160000 bytes.
        if ((animation.frames.size() + 1) * screen_bytes > limits.max_total_bytes)
            return fail("the GIF's frames need more than " + std::to_string(limits.max_total_bytes) + " bytes once decoded");
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return fail("damaged GIF image header in " + frame_name() + ": " + giflib_problem(gif->Error));

        const GifImageDesc& desc = gif->Image;
        const long right = static_cast<long>(desc.Left) + desc.Width;
        const long bottom = static_cast<long>(desc.Top) + desc.Height;
        const std::string rect = std::to_string(desc.Width) + " x " + std::to_string(desc.Height) + " at " + std::to_string(desc.Left) +
                                 "," + std::to_string(desc.Top);
        if (desc.Width <= 0 || desc.Height <= 0) return fail(frame_name() + " has an empty rectangle (" + rect + ")");
        // compose writes to the canvas without bounds checks of its own and relies on this test.
        if (desc.Left < 0 || desc.Top < 0 || right > animation.width || bottom > animation.height)
            return fail(frame_name() + " (" + rect + ") lies outside the " + std::to_string(animation.width) + " x " +
                        std::to_string(animation.height) + " screen");
        // An image's own colour table takes precedence over the one shared by the file.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map || !map->Colors || map->ColorCount <= 0) return fail(frame_name() + " has no colour table");

        indices.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
        // Lines come in file order but are stored at their real row, so compose can read the
        // picture from top to bottom.
        for (int y : row_order(desc.Height, desc.Interlace)) {
            if (DGifGetLine(gif, indices.data() + static_cast<std::size_t>(y) * desc.Width, desc.Width) == GIF_ERROR)
                return fail("damaged GIF picture data in " + frame_name() + ": " + giflib_problem(gif->Error));
        }
        const int transparent = control.TransparentColor;
        // Checked before anything is painted, as compose looks colours up directly. The
        // transparent index may lie beyond the table because it is never looked up.
        for (GifPixelType index : indices)
            if (index >= map->ColorCount && index != transparent)
                return fail(frame_name() + " uses colour " + std::to_string(index) + " but its colour table has " +
                            std::to_string(map->ColorCount) + " entries");

        compose(desc, *map, transparent);
        return Progress::frame_ready;
    }

    // The frame is stored between painting and disposal: disposal prepares the canvas for the next
    // image and must not show in this one.
    void compose(const GifImageDesc& desc, const ColorMapObject& map, int transparent) {
        const int disposal = control.DisposalMode;
        std::vector<std::uint8_t> before;
        // The copy has to be taken before painting, since it is what the canvas returns to
        // afterwards.
        if (disposal == DISPOSE_PREVIOUS) before = canvas;

        for (int y = 0; y < desc.Height; ++y) {
            const GifPixelType* row = indices.data() + static_cast<std::size_t>(y) * desc.Width;
            // On a screen 10 wide, the first row of an image at 2,1 starts at byte (1 * 10 + 2) *
            // 4 = 48.
            std::uint8_t* out = canvas.data() + ((static_cast<std::size_t>(desc.Top) + y) * animation.width + desc.Left) * 4;
            for (int x = 0; x < desc.Width; ++x, out += 4) {
                // Skipped pixels keep what earlier frames left there, which is how a small change
                // builds on the last picture.
                if (row[x] == transparent) continue;
                const GifColorType& c = map.Colors[row[x]];
                out[0] = c.Red;
                out[1] = c.Green;
                out[2] = c.Blue;
                out[3] = 255;
            }
        }

        auto picture = std::make_shared<engine::Texture>();
        picture->width = animation.width;
        picture->height = animation.height;
        // A copy of the whole canvas, so a frame can be shown without the ones before it.
        picture->pixels = canvas;
        // The file counts in hundredths of a second, so 7 becomes 0.07. Delays under the minimum,
        // zero included, get the default instead.
        const double delay = control.DelayTime / 100.0;
        animation.frames.push_back({std::move(picture), delay < gif_min_delay_seconds ? gif_default_delay_seconds : delay});

        if (disposal == DISPOSE_BACKGROUND) {
            // Browsers clear to transparent rather than to the background colour index.
            for (int y = 0; y < desc.Height; ++y) {
                std::uint8_t* out = canvas.data() + ((static_cast<std::size_t>(desc.Top) + y) * animation.width + desc.Left) * 4;
                std::fill(out, out + static_cast<std::size_t>(desc.Width) * 4, 0);
            }
        } else if (disposal == DISPOSE_PREVIOUS) {
            canvas = std::move(before);
        }
        // Without this, an image that has no control block would take over the last one's delay,
        // transparency and disposal.
        control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }

    Progress next() {
        // Also covers a failed open, where there is no giflib handle to read from.
        if (progress != Progress::frame_ready) return progress;
        for (;;) {
            GifRecordType record = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif, &record) == GIF_ERROR) {
                // Some encoders leave out the trailer byte; every frame before it is whole.
                if (!animation.frames.empty() && reader.position == bytes.size()) return progress = Progress::finished;
                return fail("the GIF ends early, after " + std::to_string(animation.frames.size()) + " frames");
            }
            switch (record) {
            case IMAGE_DESC_RECORD_TYPE:
                return read_image();
            case EXTENSION_RECORD_TYPE:
                // fail has already set progress, so it carries the failure.
                if (read_extension() == Progress::failed) return progress;
                break;
            case TERMINATE_RECORD_TYPE:
                if (animation.frames.empty()) return fail("the GIF has no frames");
                return progress = Progress::finished;
            default:
                return fail("damaged GIF: unknown record type");
            }
        }
    }
};

// The bytes must be in the state before open, because the reader points at the state's own vector.
GifDecoder::GifDecoder(std::vector<std::uint8_t> bytes, GifLimits limits) : state_(std::make_unique<State>()) {
    state_->bytes = std::move(bytes);
    state_->limits = limits;
    state_->open();
}

GifDecoder::~GifDecoder() = default;

GifDecoder::Progress GifDecoder::next() { return state_->next(); }
const std::string& GifDecoder::error() const { return state_->error; }
int GifDecoder::width() const { return state_->animation.width; }
int GifDecoder::height() const { return state_->animation.height; }
std::size_t GifDecoder::frames_decoded() const { return state_->animation.frames.size(); }
// Moves the frames out, so it belongs after the last next(): the limits and frames_decoded count
// the frames held here.
GifAnimation GifDecoder::take_animation() { return std::move(state_->animation); }

// Works on its own copy of the input. On failure the frames decoded up to then are dropped and
// only the error is returned.
Outcome<GifAnimation> decode_gif(std::span<const std::uint8_t> bytes, const GifLimits& limits) {
    GifDecoder decoder(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), limits);
    for (;;) {
        switch (decoder.next()) {
        case GifDecoder::Progress::frame_ready:
            continue;
        case GifDecoder::Progress::finished:
            return Outcome<GifAnimation>::success(decoder.take_animation());
        case GifDecoder::Progress::failed:
            return Outcome<GifAnimation>::failure(decoder.error());
        }
    }
}

} // namespace platform

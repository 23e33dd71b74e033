// Reading the frame back.
#include "window/frame_readback.hpp"

#include "window/gl.hpp"

#include <algorithm>

namespace window {

// Copies the GL back buffer into an engine picture, and resizes or flips pictures in plain memory.
// read_frame() needs the current GL context and must run before the swap, after which the back
// buffer's contents are undefined. It passes the rows through flip_rows() before returning them.
engine::Texture read_frame(int width, int height) {
    engine::Texture picture(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
    flip_rows(picture);
    // Byte 3 of each RGBA pixel is alpha, which blending may have left below 255.
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4)
        picture.pixels[i] = 255;
    return picture;
}

engine::Texture resized(const engine::Texture& picture, int width, int height) {
    engine::Texture out(width, height);
    if (picture.width <= 0 || picture.height <= 0) return out;
    const double sx = static_cast<double>(picture.width) / width;
    const double sy = static_cast<double>(picture.height) / height;
    for (int y = 0; y < height; ++y) {
        const int y0 = static_cast<int>(y * sy);
        // At least one row is taken, so count is never zero when enlarging. Shrinking 5 rows to 2
        // gives rows 0-1 and then 2-4.
        const int y1 = std::max(y0 + 1, std::min(picture.height, static_cast<int>((y + 1) * sy)));
        for (int x = 0; x < width; ++x) {
            const int x0 = static_cast<int>(x * sx);
            const int x1 = std::max(x0 + 1, std::min(picture.width, static_cast<int>((x + 1) * sx)));
            unsigned sum[4] = {0, 0, 0, 0};
            for (int v = y0; v < y1; ++v)
                for (int u = x0; u < x1; ++u)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += picture.pixel(std::min(u, picture.width - 1), std::min(v, picture.height - 1))[c];
            const auto count = static_cast<unsigned>((x1 - x0) * (y1 - y0));
            // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
            for (int c = 0; c < 4; ++c)
                out.pixel(x, y)[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
        }
    }
    return out;
}

void flip_rows(engine::Texture& picture) {
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
    // The middle row of an odd height stays put, and a height of 0 never enters the loop.
    for (int top = 0, bottom = picture.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(picture.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(top)),
                         picture.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(top + 1)),
                         picture.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(bottom)));
}

} // namespace window

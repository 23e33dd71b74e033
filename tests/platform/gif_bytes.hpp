// GIF files written byte by byte, so tests can make exactly the damage they need: LZW data
// is stored with a clear code every few pixels, which any decoder reads back unchanged.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace test {

class GifBytes {
public:
    using Rgb = std::array<std::uint8_t, 3>;

    // `colours` becomes the global colour table; its size must be a power of two (or 0: none).
    GifBytes(int width, int height, const std::vector<Rgb>& colours) {
        append("GIF89a");
        word(width);
        word(height);
        bytes.push_back(colours.empty() ? 0x70 : static_cast<std::uint8_t>(0xF0 | table_bits(colours.size())));
        bytes.push_back(0); // background index
        bytes.push_back(0); // aspect
        for (const Rgb& c : colours)
            bytes.insert(bytes.end(), c.begin(), c.end());
    }

    GifBytes& loop(int count) {
        bytes.insert(bytes.end(), {0x21, 0xFF, 11});
        append("NETSCAPE2.0");
        bytes.insert(bytes.end(), {3, 1});
        word(count);
        bytes.push_back(0);
        return *this;
    }

    // disposal 0-3; transparent -1 for none.
    GifBytes& control(int delay_centiseconds, int disposal = 0, int transparent = -1) {
        bytes.insert(bytes.end(), {0x21, 0xF9, 4});
        bytes.push_back(static_cast<std::uint8_t>((disposal << 2) | (transparent >= 0 ? 1 : 0)));
        word(delay_centiseconds);
        bytes.push_back(static_cast<std::uint8_t>(transparent >= 0 ? transparent : 0));
        bytes.push_back(0);
        return *this;
    }

    // `indices` in file order (for an interlaced image, pass order). `code_size` is the LZW
    // minimum code size written into the file, independent of the colour table.
    GifBytes& image(int left, int top, int width, int height, const std::vector<std::uint8_t>& indices, int code_size = 8,
                    const std::vector<Rgb>& local_colours = {}, bool interlaced = false) {
        bytes.push_back(0x2C);
        word(left);
        word(top);
        word(width);
        word(height);
        std::uint8_t flags = interlaced ? 0x40 : 0;
        if (!local_colours.empty()) flags |= static_cast<std::uint8_t>(0x80 | table_bits(local_colours.size()));
        bytes.push_back(flags);
        for (const Rgb& c : local_colours)
            bytes.insert(bytes.end(), c.begin(), c.end());
        bytes.push_back(static_cast<std::uint8_t>(code_size));
        const std::vector<std::uint8_t> packed = lzw(indices, code_size);
        for (std::size_t at = 0; at < packed.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
            bytes.push_back(static_cast<std::uint8_t>(n));
            bytes.insert(bytes.end(), packed.begin() + static_cast<long>(at), packed.begin() + static_cast<long>(at + n));
        }
        bytes.push_back(0);
        return *this;
    }

    GifBytes& trailer() {
        bytes.push_back(0x3B);
        return *this;
    }

    std::vector<std::uint8_t> bytes;

private:
    static int table_bits(std::size_t size) {
        int bits = 0;
        while ((std::size_t{2} << bits) < size)
            ++bits;
        return bits;
    }
    void word(int v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    void append(const char* text) {
        for (; *text; ++text)
            bytes.push_back(static_cast<std::uint8_t>(*text));
    }
    static std::vector<std::uint8_t> lzw(const std::vector<std::uint8_t>& indices, int code_size) {
        const int clear = 1 << code_size;
        const int width = code_size + 1;
        // Resetting before the table would grow keeps every code `width` bits wide.
        const int run = clear - 3;
        std::vector<std::uint8_t> out;
        std::uint32_t buffer = 0;
        int filled = 0;
        auto put = [&](int code) {
            buffer |= static_cast<std::uint32_t>(code) << filled;
            filled += width;
            while (filled >= 8) {
                out.push_back(static_cast<std::uint8_t>(buffer & 0xFF));
                buffer >>= 8;
                filled -= 8;
            }
        };
        for (std::size_t i = 0; i < indices.size(); ++i) {
            if (i % static_cast<std::size_t>(run) == 0) put(clear);
            put(indices[i]);
        }
        put(clear + 1);
        if (filled > 0) out.push_back(static_cast<std::uint8_t>(buffer & 0xFF));
        return out;
    }
};

} // namespace test

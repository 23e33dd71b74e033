// Screenshots of the window tests read back: boxes of a frame, its colours, what changed
// between two frames; and the scripts' "{shots}" marker filled in with the run's folder.
#pragma once

#include "engine/math.hpp"
#include "engine/texture.hpp"
#include "platform/png_codec.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace test {

struct Box {
    int left, top, right, bottom;
};

class Picture {
public:
    explicit Picture(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto decoded = platform::decode_png(bytes);
        if (!decoded) throw std::runtime_error(file.string() + ": " + decoded.error());
        texture_ = std::move(*decoded);
    }

    int width() const { return texture_.width; }
    int height() const { return texture_.height; }
    // A box given in shares of the frame.
    Box share(float left, float top, float right, float bottom) const {
        return {static_cast<int>(left * static_cast<float>(width())), static_cast<int>(top * static_cast<float>(height())),
                static_cast<int>(right * static_cast<float>(width())), static_cast<int>(bottom * static_cast<float>(height()))};
    }

    std::size_t distinct_colours() const {
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i < texture_.pixels.size(); i += 4)
            colours.insert(static_cast<std::uint32_t>(texture_.pixels[i]) << 16 | static_cast<std::uint32_t>(texture_.pixels[i + 1]) << 8 |
                           texture_.pixels[i + 2]);
        return colours.size();
    }

    // The share of the frame taken by its most common colour.
    double commonest_share() const {
        std::map<std::uint32_t, std::size_t> counts;
        std::size_t most = 0;
        for (std::size_t i = 0; i < texture_.pixels.size(); i += 4) {
            const auto key = static_cast<std::uint32_t>(texture_.pixels[i]) << 16 |
                             static_cast<std::uint32_t>(texture_.pixels[i + 1]) << 8 | texture_.pixels[i + 2];
            most = std::max(most, ++counts[key]);
        }
        return static_cast<double>(most) / static_cast<double>(width() * height());
    }

    engine::Vec3 mean(const Box& box) const {
        engine::Vec3 sum{0, 0, 0};
        int n = 0;
        for_each(box, [&](int x, int y) {
            sum += colour(x, y);
            ++n;
        });
        return n > 0 ? sum / static_cast<float>(n) : sum;
    }

    // Neighbouring pixels that differ sharply, per pixel: letters are full of them, a flat panel or the sky has none.
    double edge_density(const Box& box) const {
        int edges = 0, n = 0;
        for_each(box, [&](int x, int y) {
            if (x + 1 >= width() || y + 1 >= height()) return;
            ++n;
            const engine::Vec3 here = colour(x, y);
            if (glm::length(here - colour(x + 1, y)) > 60 || glm::length(here - colour(x, y + 1)) > 60) ++edges;
        });
        return n > 0 ? static_cast<double>(edges) / n : 0;
    }

    // The share of the frame's pixels where some channel differs from `other` by more than `tolerance`.
    double share_beyond(const Picture& other, int tolerance) const {
        std::size_t beyond = 0;
        for (std::size_t i = 0; i < texture_.pixels.size(); i += 4)
            for (std::size_t c = 0; c < 3; ++c)
                if (std::abs(texture_.pixels[i + c] - other.texture_.pixels[i + c]) > tolerance) {
                    ++beyond;
                    break;
                }
        return static_cast<double>(beyond) / static_cast<double>(width() * height());
    }

    // The share of the frame's pixels that are darker than in `other` by more than `by`, summed over the channels.
    double share_darker(const Picture& other, float by) const {
        int darker = 0;
        for_each({0, 0, width(), height()}, [&](int x, int y) {
            const engine::Vec3 d = other.colour(x, y) - colour(x, y);
            if (d.x + d.y + d.z > by) ++darker;
        });
        return static_cast<double>(darker) / (width() * height());
    }

    // The share of the box's pixels that differ clearly between two frames.
    double changed_share(const Picture& other, const Box& box) const {
        int changed = 0, n = 0;
        for_each(box, [&](int x, int y) {
            ++n;
            if (glm::length(colour(x, y) - other.colour(x, y)) > 40) ++changed;
        });
        return n > 0 ? static_cast<double>(changed) / n : 0;
    }

    // The box's pixels within `tolerance` of `wanted` in every channel.
    int count_within(const Box& box, std::array<int, 3> wanted, int tolerance) const {
        int n = 0;
        for_each(box, [&](int x, int y) {
            const std::uint8_t* p = texture_.pixel(x, y);
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(p[c] - wanted[c]) <= tolerance;
            n += near;
        });
        return n;
    }

    // The box's pixels within `tolerance` of `wanted`.
    int count_near(const Box& box, engine::Vec3 wanted, float tolerance) const {
        int n = 0;
        for_each(box, [&](int x, int y) {
            if (glm::length(colour(x, y) - wanted) <= tolerance) ++n;
        });
        return n;
    }

    engine::Vec3 colour(int x, int y) const {
        const std::uint8_t* p = texture_.pixel(x, y);
        return {p[0], p[1], p[2]};
    }

private:
    template <class F> void for_each(const Box& box, F&& f) const {
        for (int y = std::max(0, box.top); y < std::min(height(), box.bottom); ++y)
            for (int x = std::max(0, box.left); x < std::min(width(), box.right); ++x)
                f(x, y);
    }

    engine::Texture texture_;
};

inline std::string with_folder(std::string script, const std::filesystem::path& folder) {
    const std::string marker = "{shots}";
    for (auto at = script.find(marker); at != std::string::npos; at = script.find(marker, at))
        script.replace(at, marker.size(), folder.string());
    return script;
}

} // namespace test

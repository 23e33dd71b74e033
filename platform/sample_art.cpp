// Procedural promotion art.
#include "platform/sample_art.hpp"

#include "platform/png_codec.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Draws a still picture and a looping animation from a seed alone. Sequence supplies the chance
// values, hue and mix turn them into colours held as doubles from 0 to 1, and to_byte converts
// those to stored bytes. The picture is blended pixel by pixel, while the animation builds a
// palette first and then writes palette indices. Output depends on the order in which numbers are
// drawn, so a draw added or moved changes what an existing seed gives. The png and gif variants
// hand the finished result to the encoders.
constexpr double pi = 3.14159265358979323846;

// Its own small generator, so the pictures never change when the engine's random numbers do.
class Sequence {
public:
    explicit Sequence(std::uint32_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // Steps a 64-bit counter by a fixed odd amount and scrambles a copy of it (SplitMix64).
    // Unsigned overflow wraps by definition, so the sequence is the same on each platform.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, so the result can be 0 but never
    // 1.
    double unit() { return static_cast<double>(next() >> 11) / static_cast<double>(1ull << 53); }
    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint64_t state_;
};

struct Rgb {
    double r, g, b;
};

Rgb hue(double h, double saturation, double value) {
    h = std::fmod(h, 1.0) * 6.0;
    const int sector = static_cast<int>(h);
    const double f = h - sector;
    const double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
    switch (sector % 6) {
    case 0:
        return {value, t, p};
    case 1:
        return {q, value, p};
    case 2:
        return {p, value, t};
    case 3:
        return {p, q, value};
    case 4:
        return {t, p, value};
    default:
        return {value, p, q};
    }
}

Rgb mix(const Rgb& a, const Rgb& b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Clamps before rounding so the result fits a byte; halves round up, so 0.5 becomes 127.5 and then
// 128.
std::uint8_t to_byte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

void require_size(int width, int height, int max_side) {
    if (width < 1 || height < 1 || width > max_side || height > max_side)
        throw std::invalid_argument("sample art of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels; sides run from 1 to " + std::to_string(max_side));
}

struct Disc {
    double x, y, radius;
    Rgb colour;
};

} // namespace

engine::Texture make_sample_picture(int width, int height, std::uint32_t seed) {
    require_size(width, height, 4096);
    Sequence random(seed);
    const double base_hue = random.unit();
    const Rgb top = hue(base_hue, 0.65, 0.95);
    const Rgb bottom = hue(base_hue + 0.45, 0.8, 0.35);
    const Rgb stripe = hue(base_hue + 0.15, 0.3, 1.0);
    std::vector<Disc> discs;
    const int disc_count = 3 + static_cast<int>(random.next() % 4);
    const double side = std::min(width, height);
    // Braces evaluate left to right, so each disc draws its x, y, radius and hue in that fixed
    // order; plain function arguments would give no such promise.
    for (int i = 0; i < disc_count; ++i)
        discs.push_back({random.between(0, width), random.between(0, height), random.between(0.08, 0.3) * side,
                         hue(base_hue + random.between(0.2, 0.8), 0.7, 0.9)});
    // The lower bounds keep the pattern visible on tiny pictures: a shorter side of 320 gives a
    // period of 32 and a border of 10, a side of 16 gives 4 and 1.
    const double stripe_period = std::max(4.0, side / 10.0);
    const double border = std::max(1.0, side / 32.0);

    engine::Texture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double t = (static_cast<double>(x) / width + static_cast<double>(y) / height) / 2.0;
            // Layers go on from here in order, gradient, stripes, discs, border, each blended over
            // what is already there.
            Rgb c = mix(top, bottom, t);
            // Diagonal stripes across the lower third, faded in so they read as a band.
            if (y > height * 2 / 3 && std::fmod(x + y, stripe_period) < stripe_period / 2) c = mix(c, stripe, 0.35);
            for (const Disc& d : discs) {
                const double distance = std::hypot(x + 0.5 - d.x, y + 0.5 - d.y);
                // Softens the edge over one pixel: with radius 10, a distance of 9.5 is fully
                // covered, 10 is half covered and 10.5 is not covered.
                const double cover = std::clamp(d.radius - distance + 0.5, 0.0, 1.0);
                if (cover > 0) c = mix(c, d.colour, 0.85 * cover);
            }
            if (x < border || y < border || x >= width - border || y >= height - border) c = mix(c, {1, 1, 1}, 0.8);
            std::uint8_t* p = picture.pixel(x, y);
            p[0] = to_byte(c.r);
            p[1] = to_byte(c.g);
            p[2] = to_byte(c.b);
            p[3] = 255;
        }
    }
    return picture;
}

Outcome<std::vector<std::uint8_t>> make_sample_picture_png(int width, int height, std::uint32_t seed) {
    return encode_png(make_sample_picture(width, height, seed));
}

GifIndexedAnimation make_sample_animation(int width, int height, int frame_count, std::uint32_t seed) {
    require_size(width, height, 1024);
    if (frame_count < 1 || frame_count > 500)
        throw std::invalid_argument("a sample animation of " + std::to_string(frame_count) + " frames; 1 to 500 are made");
    Sequence random(seed);
    const double base_hue = random.unit();

    // Indices 0-15 the background gradient, 16-31 the same a shade lighter for the stripes,
    // 32 the ball, 33 its rim.
    constexpr int steps = 16;
    GifIndexedAnimation animation;
    animation.width = width;
    animation.height = height;
    animation.loop_count = 0;
    const Rgb top = hue(base_hue, 0.6, 0.9);
    const Rgb bottom = hue(base_hue + 0.5, 0.8, 0.3);
    // Filling all plain shades before the lighter ones is what lets the frame loop reach a band's
    // lighter twin by adding `steps`.
    for (int shade = 0; shade < 2; ++shade)
        for (int i = 0; i < steps; ++i) {
            // Dividing by 15 makes the first and last shade exactly the two end colours.
            Rgb c = mix(top, bottom, i / double(steps - 1));
            if (shade) c = mix(c, {1, 1, 1}, 0.25);
            animation.palette.push_back({to_byte(c.r), to_byte(c.g), to_byte(c.b)});
        }
    const Rgb ball = hue(base_hue + 0.25, 0.85, 1.0);
    animation.palette.push_back({to_byte(ball.r), to_byte(ball.g), to_byte(ball.b)});
    animation.palette.push_back({255, 255, 255});

    const double side = std::min(width, height);
    const double radius = std::max(1.0, side * 0.15);
    const double stripe_period = std::max(4.0, side / 8.0);
    const double phase = random.unit() * 2 * pi;
    for (int f = 0; f < frame_count; ++f) {
        // Never reaches 1, so the last frame does not repeat the first when the loop restarts.
        const double t = static_cast<double>(f) / frame_count;
        const double cx = width / 2.0 + (width / 2.0 - radius) * std::sin(2 * pi * t + phase);
        // The absolute sine gives two bounces a loop. At 100 x 100 the radius is 15, so the centre
        // starts at 85, touching the floor, and peaks at 15 when t is 0.25.
        const double cy = height - radius - (height - 2 * radius) * std::abs(std::sin(2 * pi * t));
        // One whole stripe period over the loop, so the stripes join up when it restarts.
        const double drift = t * stripe_period;
        GifIndexedFrame frame;
        frame.width = width;
        frame.height = height;
        frame.delay_seconds = 0.1;
        frame.indices.resize(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const int band = std::min(steps - 1, y * steps / height);
            for (int x = 0; x < width; ++x) {
                const bool stripe = std::fmod(x + y + drift, stripe_period) < stripe_period / 2;
                int index = band + (stripe ? steps : 0);
                const double distance = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                // With radius 15 the rim is 2.5 wide: distances above 12.5 and below 15 take index
                // 33, nearer ones 32.
                if (distance < radius) index = distance > radius - std::max(1.0, radius / 6) ? 33 : 32;
                frame.indices[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(index);
            }
        }
        animation.frames.push_back(std::move(frame));
    }
    return animation;
}

Outcome<std::vector<std::uint8_t>> make_sample_animation_gif(int width, int height, int frame_count, std::uint32_t seed) {
    return encode_gif(make_sample_animation(width, height, frame_count, seed));
}

} // namespace platform

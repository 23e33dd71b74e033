// The look of blood, sparks, explosions and dust.
#include "window/render/particle_effects.hpp"

#include <algorithm>
#include <cmath>

namespace window {

namespace {

using engine::Vec3;
using engine::Vec4;

// Turns an effect's name, age and seed into sprites without keeping any particle between frames.
// The entry point rejects ages outside the effect's lifetime, then sends explosions to their own
// fire and smoke routine and other names through a table of spray settings. Both routines draw
// each particle's direction, life and reach or speed from a seeded number stream and compute its
// place directly from the age. Sprites are appended, so one list can gather several emitters.
constexpr float gravity = 9.81f;

// A small deterministic stream of numbers, so a spray looks the same from frame to frame.
class Dice {
public:
    // The lowest bit is forced on because this xorshift generator would stay at zero for ever if
    // it started there.
    explicit Dice(std::uint32_t seed) : state_((seed * 2654435761u + 1013904223u) | 1u) {}
    float unit() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The low 24 bits fit a float exactly, so the result can be 0 but stays below 1.
        return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x1000000);
    }
    float between(float low, float high) { return low + (high - low) * unit(); }
    // A direction in the cone of `spread` (0 straight along `up`, 1 the whole hemisphere).
    Vec3 direction(const Vec3& up, float spread) {
        const float around = between(0, glm::two_pi<float>());
        // Drawing the cosine evenly spreads directions evenly over the cone's cap. A spread of 0.5
        // keeps the cosine above 0.5, so the tilt stays under 60 degrees; the explosion's 1.6
        // reaches below the horizon.
        const float tilt = std::acos(1 - unit() * spread);
        // Crossing a nearly vertical `up` with the y axis would give almost no length to
        // normalize, so x stands in for the side there.
        Vec3 side = std::abs(up.y) < 0.9f ? glm::normalize(glm::cross(up, Vec3(0, 1, 0))) : Vec3(1, 0, 0);
        const Vec3 other = glm::cross(up, side);
        return glm::normalize(up * std::cos(tilt) + (side * std::cos(around) + other * std::sin(around)) * std::sin(tilt));
    }

private:
    std::uint32_t state_;
};

struct Spray {
    int count;
    float life;
    float speed_low, speed_high;
    float spread;
    float size_low, size_high;
    float fall; // share of gravity
    Vec4 start, end;
    float growth; // size multiplier at the end of a particle's life
};

Spray spray_of(std::string_view effect) {
    if (effect == "blood") return {22, 0.7f, 1.2f, 3.2f, 0.8f, 0.05f, 0.11f, 1.0f, {0.55f, 0.02f, 0.02f, 1}, {0.3f, 0.0f, 0.0f, 0}, 1.3f};
    if (effect == "sparks")
        return {16, 0.35f, 3.0f, 6.5f, 0.9f, 0.025f, 0.045f, 0.8f, {1.0f, 0.9f, 0.45f, 1}, {1.0f, 0.35f, 0.05f, 0}, 0.6f};
    if (effect == "muzzle_flash")
        return {6, 0.06f, 1.0f, 2.0f, 0.3f, 0.08f, 0.14f, 0.0f, {1.0f, 0.85f, 0.4f, 1}, {1.0f, 0.5f, 0.1f, 0}, 1.5f};
    return {10, 0.8f, 0.3f, 0.8f, 1.0f, 0.15f, 0.3f, -0.1f, {0.6f, 0.6f, 0.6f, 0.6f}, {0.5f, 0.5f, 0.5f, 0}, 2.5f};
}

void emit_spray(const Spray& spray, const EmitterView& emitter, std::vector<ParticleSprite>& out) {
    Dice dice(emitter.seed);
    for (int i = 0; i < spray.count; ++i) {
        const Vec3 direction = dice.direction(emitter.up, spray.spread);
        const float speed = dice.between(spray.speed_low, spray.speed_high);
        const float size = dice.between(spray.size_low, spray.size_high);
        const float life = spray.life * dice.between(0.6f, 1.0f);
        // Dead particles are skipped only after all their numbers are drawn, so the survivors keep
        // the same values as the spray ages.
        if (emitter.age >= life) continue;
        const float t = emitter.age;
        const float k = t / life;
        // At 0.5 s a particle with full fall has dropped 0.5 * 9.81 * 0.25, about 1.23 m, below
        // its straight path.
        const Vec3 position = emitter.position + direction * speed * t + Vec3(0, -0.5f * gravity * spray.fall * t * t, 0);
        out.push_back({position, size * (1 + (spray.growth - 1) * k), glm::mix(spray.start, spray.end, k)});
    }
}

// A ball of fire that swells and fades while smoke rises out of it.
void emit_explosion(const EmitterView& emitter, std::vector<ParticleSprite>& out) {
    Dice dice(emitter.seed);
    const float t = emitter.age;
    for (int i = 0; i < 18; ++i) {
        const Vec3 direction = dice.direction(Vec3(0, 1, 0), 1.6f);
        const float reach = dice.between(1.0f, 2.6f);
        const float life = dice.between(0.5f, 0.9f);
        if (t >= life) continue;
        const float k = t / life;
        // Fast at first, then slowing: halfway through its life a particle has covered 75% of its
        // reach.
        const float spread = reach * (1 - (1 - k) * (1 - k));
        out.push_back({emitter.position + direction * spread + Vec3(0, 0.4f, 0), dice.between(0.9f, 1.6f) * (0.6f + k),
                       glm::mix(Vec4(1.0f, 0.8f, 0.3f, 1), Vec4(0.9f, 0.25f, 0.05f, 0), k)});
    }
    for (int i = 0; i < 14; ++i) {
        const Vec3 drift = dice.direction(Vec3(0, 1, 0), 0.5f);
        const float delay = dice.between(0.1f, 0.4f);
        const float life = dice.between(1.4f, 2.2f);
        // Each puff runs on its own clock that starts after its delay, so smoke follows the fire.
        const float s = t - delay;
        if (s < 0 || s >= life) continue;
        const float k = s / life;
        out.push_back({emitter.position + drift * (0.8f + 2.5f * k) + Vec3(0, 1.5f * s, 0), dice.between(1.2f, 2.0f) * (0.8f + 1.5f * k),
                       glm::mix(Vec4(0.25f, 0.22f, 0.2f, 0.8f), Vec4(0.35f, 0.35f, 0.35f, 0), k)});
    }
}

} // namespace

float effect_lifetime(std::string_view effect) {
    // Covers the latest smoke: a delay of up to 0.4 s plus a life of up to 2.2 s.
    if (effect == "explosion") return 2.6f;
    return spray_of(effect).life;
}

void emit_particles(const EmitterView& emitter, std::vector<ParticleSprite>& out) {
    if (emitter.age < 0 || emitter.age >= effect_lifetime(emitter.effect)) return;
    if (emitter.effect == "explosion") {
        emit_explosion(emitter, out);
        return;
    }
    emit_spray(spray_of(emitter.effect), emitter, out);
}

} // namespace window

// Seeded random numbers, computed by hand so results do not depend on the standard library.
#include "engine/random.hpp"

namespace engine {

float Random::value() {
    // 24 random bits make every float in [0, 1) reachable on the same grid.
    return static_cast<float>(engine_() >> 40) / static_cast<float>(1u << 24);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(engine_() % span));
}

} // namespace engine

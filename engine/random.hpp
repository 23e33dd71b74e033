// Seeded random numbers: the same seed gives the same run on every machine.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t seed) { engine_.seed(seed); }

    // A float in [0, 1).
    float value();
    // A float in [min, max].
    float range(float min, float max);
    // An int in [min, max), like the engines designers know; min when max <= min.
    int range(int min, int max);

private:
    std::mt19937_64 engine_;
};

} // namespace engine

// Integer hashing for the procedural looks that must come out the same in every run.
#pragma once

#include <cstdint>

namespace window {

// Three integers (a lattice cell's coordinates, a colour's channels) spread over 32 bits by
// large primes; the callers finish the mix in their own ways.
constexpr std::uint32_t lattice_hash(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return x * 73856093u ^ y * 19349663u ^ z * 83492791u;
}

} // namespace window

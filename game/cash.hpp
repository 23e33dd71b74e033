// Adding to a saved cash balance, which is a 32-bit int in the store.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

// A balance that would pass the int limits stops at them: wrapping would turn a large
// balance negative and lock every shop.
inline std::int32_t add_cash(std::int32_t balance, std::int32_t amount) {
    const std::int64_t sum = std::int64_t{balance} + std::int64_t{amount};
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace game

// The last shots fired by ray, where they started and where they ended, for a developer's view
// of the aim; a short ring, so keeping it costs a copy per shot.
#pragma once

#include "engine/math.hpp"

#include <array>
#include <cstddef>
#include <vector>

namespace engine {
class Application;
}

namespace kit {

class ShotTrail {
public:
    static constexpr std::size_t kept = 16;

    struct Shot {
        engine::Vec3 from{0, 0, 0};
        engine::Vec3 to{0, 0, 0}; // the hit, or the end of the weapon's range
        bool hit = false;
    };

    static ShotTrail& of(engine::Application& app);

    void add(const Shot& shot);
    // Oldest first.
    std::vector<Shot> shots() const;

private:
    std::array<Shot, kept> ring_{};
    std::size_t count_ = 0;
};

} // namespace kit

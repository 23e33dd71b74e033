// A short account of where a run stands: kills, headshots, cash, every saved key, and where the
// player and every zombie are (rounded), so that two runs can be told apart or found equal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace app {

struct WorldDigest {
    // One line each: "kills 3 headshots 1 cash 1200", "keys A=1 B=\"x\"", "player 1.2 0 -3.4", "zombies (..) (..)".
    std::vector<std::string> lines;

    std::string hash() const; // 16 hex digits
    bool operator==(const WorldDigest&) const = default;
};

WorldDigest digest_world(engine::Application& app);

} // namespace app

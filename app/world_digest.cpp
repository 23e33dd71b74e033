// Taking the digest of a running game.
#include "app/world_digest.hpp"

#include "app/script.hpp"
#include "engine/application.hpp"
#include "game/level_handeling.hpp"
#include "game/store_keys.hpp"
#include "kit/npc/ai.hpp"
#include "kit/npc/npc_registry.hpp"
#include "kit/player/fps_player.hpp"

#include <cmath>
#include <cstdio>

namespace app {

namespace {

// A tenth of a metre: far finer than any gameplay difference, coarse enough to print.
std::string rounded(const engine::Vec3& at) {
    auto tenth = [](float value) {
        const float r = std::round(value * 10) / 10;
        return r == 0 ? 0.0f : r; // no "-0"
    };
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f %.1f", tenth(at.x), tenth(at.y), tenth(at.z));
    return text;
}

std::string keys_line(const engine::KeyValueStore& store) {
    std::string line = "keys";
    for (auto& [key, value] : store.entries()) {
        line += ' ';
        line += SavedSetting{std::move(key), std::move(value)}.describe();
    }
    return line;
}

} // namespace

std::string WorldDigest::hash() const {
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    for (const std::string& line : lines) {
        for (const unsigned char c : line + "\n") {
            h ^= c;
            h *= 1099511628211ull;
        }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

WorldDigest digest_world(engine::Application& app) {
    const auto& mission = n_level_handeling::level_handeling::state(app);
    WorldDigest digest;
    digest.lines.push_back("kills " + std::to_string(mission.i_soldier_counter - mission.i_totSoldier) + " headshots " +
                           std::to_string(mission.i_tot_headShot) + " cash " + std::to_string(store_keys::TotalCash.get(app.store())));
    digest.lines.push_back(keys_line(app.store()));
    const kit::FPSPlayer* player = kit::FPSPlayer::find(app);
    digest.lines.push_back("player " + (player ? rounded(player->object().transform().position()) : std::string("none")));
    std::string zombies = "zombies";
    for (const kit::AI* zombie : kit::NPCRegistry::of(app).faction(kit::faction_zombies))
        zombies += " (" + rounded(zombie->object().transform().position()) + ")";
    digest.lines.push_back(zombies);
    return digest;
}

} // namespace app

// What the objectives share: the result scene every ending loads, and the tag checks.
#pragma once

#include <string_view>

namespace engine {
class Application;
class Collider;
} // namespace engine

namespace game {

inline constexpr std::string_view result_scene = "level_end";
inline constexpr std::string_view player_tag = "Player";
inline constexpr std::string_view zombie_body_tag = "Flesh";

// Requested for the end of the frame; the first load ends the mission scene.
void load_result_scene(engine::Application& app);

} // namespace game

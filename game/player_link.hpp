// What zombie damage asks of the player: its weapon's melee swing, slow motion, and the
// timed removal of dropped guns.
#pragma once

namespace engine {
class Application;
class Object;
} // namespace engine

namespace game {

// The weapon in the player's hand is a melee weapon (a swing delay above 0) or is mid-blow.
bool player_melee_swinging(engine::Application& app);
// Slow motion for the player, when there is one.
void give_player_bullet_time(engine::Application& app, float seconds);
// Through the pickup's own component; a pickup without one stays.
void remove_pickup_after(engine::Object& pickup, float seconds);

} // namespace game

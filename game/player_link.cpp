// The player's side of zombie damage.
#include "game/player_link.hpp"

#include "engine/application.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/weapon_behavior.hpp"
#include "kit/weapons/player_weapons.hpp"
#include "kit/weapons/weapon_pickup.hpp"

namespace game {

// Finds the player anew on each call and follows the chain from player to weapons to current
// weapon, where a missing link simply gives false.
bool player_melee_swinging(engine::Application& app) {
    const kit::FPSPlayer* player = kit::FPSPlayer::find(app);
    const kit::PlayerWeapons* arms = player ? player->weapons() : nullptr;
    const kit::WeaponBehavior* weapon = arms ? arms->current() : nullptr;
    return weapon && (weapon->meleeSwingDelay > 0 || weapon->meleeActive);
}

void give_player_bullet_time(engine::Application& app, float seconds) {
    // Without a player the request is dropped silently.
    if (kit::FPSPlayer* player = kit::FPSPlayer::find(app)) player->bullet_time(seconds);
}

void remove_pickup_after(engine::Object& pickup, float seconds) {
    // The delay is handed to the pickup component, so the call returns at once.
    if (auto* taken_away = pickup.get<kit::WeaponPickup>()) taken_away->remove_after(seconds);
}

} // namespace game

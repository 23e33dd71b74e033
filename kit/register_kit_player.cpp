// The kit's player and weapon components, by name.
#include "kit/register_kit_player.hpp"

#include "engine/component_class.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/player/fps_walker.hpp"
#include "kit/player/player_hud.hpp"
#include "kit/player/screen_fade.hpp"
#include "kit/weapon_behavior.hpp"
#include "kit/weapons/explosion.hpp"
#include "kit/weapons/object_pool.hpp"
#include "kit/weapons/player_weapons.hpp"
#include "kit/weapons/stuck_projectile.hpp"
#include "kit/weapons/weapon_effects.hpp"
#include "kit/weapons/weapon_pickup.hpp"

// Records each listed component type with the one global registry and creates no component itself,
// so it has to run before a scene that names one of these types is loaded, and a further type
// needs both its own add call and the include that gives its full class definition.
void register_kit_player_components() {
    auto& registry = engine::ComponentRegistry::global();
    registry.add<kit::FPSPlayer>();
    registry.add<kit::FPSWalker>();
    registry.add<kit::ScreenFade>();
    registry.add<kit::PlayerHUD>();
    registry.add<kit::WeaponBehavior>();
    registry.add<kit::PlayerWeapons>();
    registry.add<kit::ObjectPool>();
    registry.add<kit::WeaponEffects>();
    registry.add<kit::StuckProjectile>();
    registry.add<kit::WeaponPickup>();
    registry.add<kit::Explosion>();
}

// Weapon pickups.
#include "kit/weapons/weapon_pickup.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/physics/collider.hpp"
#include "kit/weapons/player_weapons.hpp"
#include "kit/weapons/positional_sound.hpp"

namespace kit {

// Gives a weapon or its ammunition to whoever walks into the trigger, then removes the object. A
// pickup nobody takes may expire through the timed removal that start requests. If no
// PlayerWeapons is found from the collider's object upwards, or give refuses, the pickup stays and
// can be tried again.
void WeaponPickup::describe(engine::ClassBuilder<WeaponPickup>& c) {
    c.field("weaponNumber", &WeaponPickup::weaponNumber)
        .field("ammo", &WeaponPickup::ammo)
        .field("giveWeapon", &WeaponPickup::giveWeapon)
        .field("removeTime", &WeaponPickup::removeTime)
        .field("pickupSound", &WeaponPickup::pickupSound);
    c.operation("remove_after", &WeaponPickup::remove_after);
}

void WeaponPickup::start() { remove_after(removeTime); }

void WeaponPickup::remove_after(float seconds) {
    if (seconds <= 0) return;
    app().world().destroy(object(), seconds);
}

void WeaponPickup::on_trigger_enter(engine::Collider& other) {
    if (taken_) return;
    PlayerWeapons* weapons = other.object().get_in_parent<PlayerWeapons>();
    if (!weapons || !weapons->give(weaponNumber, ammo, giveWeapon)) return;
    // Set before the removal, so a further trigger call on this object gives nothing.
    taken_ = true;
    play_clip_at_point(app(), pickupSound, transform().position());
    app().world().destroy(object());
}

} // namespace kit

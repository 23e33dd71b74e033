// The shooter kit's gun.
#include "kit/weapon_behavior.hpp"

#include <algorithm>

namespace kit {

void WeaponBehavior::describe(engine::ClassBuilder<WeaponBehavior>& c) {
    c.field("ammo", &WeaponBehavior::ammo)
        .field("bulletsPerClip", &WeaponBehavior::bulletsPerClip)
        .field("bulletsLeft", &WeaponBehavior::bulletsLeft);
    c.operation("reload", &WeaponBehavior::reload);
}

void WeaponBehavior::reload() {
    const int missing = bulletsPerClip - bulletsLeft;
    if (missing <= 0 || ammo <= 0) return;
    const int taken = std::min(missing, ammo);
    ammo -= taken;
    bulletsLeft += taken;
}

} // namespace kit

// The gun's reload: the magazine fills from the carried ammunition as far as it reaches.
#include "kit/weapon_behavior.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WeaponBehavior, ReloadFillsTheMagazineFromTheCarriedAmmunition) {
    const struct {
        const char* label;
        int ammo, clip, left;
        int ammo_after, left_after;
    } cases[] = {
        {"plenty carried", 100, 10, 3, 93, 10},
        {"less carried than missing", 4, 10, 3, 0, 7},
        {"nothing carried", 0, 10, 3, 0, 3},
        {"magazine already full", 50, 10, 10, 50, 10},
        {"more loaded than the magazine holds", 50, 10, 12, 50, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        kit::WeaponBehavior gun;
        gun.ammo = c.ammo;
        gun.bulletsPerClip = c.clip;
        gun.bulletsLeft = c.left;
        gun.reload();
        EXPECT_EQ(gun.ammo, c.ammo_after);
        EXPECT_EQ(gun.bulletsLeft, c.left_after);
    }
}

} // namespace

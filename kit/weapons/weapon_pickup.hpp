// A weapon or ammunition lying in the world: the player walking into its trigger takes it,
// and a pickup given a stay time disappears when that time is up.
#pragma once

#include "engine/object.hpp"

#include <string>

namespace kit {

class WeaponPickup : public engine::Component {
public:
    static constexpr std::string_view type_name = "WeaponPickup";
    static void describe(engine::ClassBuilder<WeaponPickup>& c);

    int weaponNumber = 0;
    int ammo = 0;           // rounds added to that weapon's carried ammunition
    bool giveWeapon = true; // false: only the rounds, for a weapon the player already has
    float removeTime = 0;   // seconds before it disappears untaken; 0 or less: it stays
    std::string pickupSound;

    void start() override;
    void on_trigger_enter(engine::Collider& other) override;

    // Removes the pickup `seconds` from now; 0 or less leaves it lying.
    void remove_after(float seconds);
    bool taken() const { return taken_; }

private:
    bool taken_ = false;
};

} // namespace kit

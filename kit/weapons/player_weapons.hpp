// The player's weapon manager: weapon numbers are the places in its list, one of them is
// in hand, and selecting another runs the switching routine: the weapon in hand is
// lowered, its switch time passes, and then the new one is raised with every other weapon
// object switched off. A newer selection during a switch takes over from the older one.
#pragma once

#include "engine/object.hpp"

#include <cstdint>
#include <vector>

namespace kit {

class WeaponBehavior;

class PlayerWeapons : public engine::Component {
public:
    static constexpr std::string_view type_name = "PlayerWeapons";
    static void describe(engine::ClassBuilder<PlayerWeapons>& c);

    std::vector<engine::ObjectRef> weapons; // weapon number n is weapons[n]; each carries a WeaponBehavior
    int firstWeapon = 0;

    void start() override;
    void on_disable() override;

    // False, leaving everything as it was, for a number without a weapon the player has.
    bool select(int number);
    // Gives the weapon (when `weapon` is set) and adds rounds to its carried ammunition.
    bool give(int number, int ammo, bool weapon_too = true);

    WeaponBehavior* current() const { return weapon(current_); }
    int current_number() const { return current_; }
    // The number being switched to, or the current one when no switch is under way.
    int selected_number() const { return switching_ ? target_ : current_; }
    bool switching() const { return switching_; }
    WeaponBehavior* weapon(int number) const;
    int weapon_count() const { return static_cast<int>(weapons.size()); }

    // The weapon in hand fires or reloads; nothing happens during a switch.
    bool fire();
    void reload();

private:
    void select_operation(int number) { select(number); }
    void show_only(int number);
    engine::Routine<void> switch_to(std::uint64_t generation);

    int current_ = 0;
    int target_ = 0;
    bool switching_ = false;
    std::uint64_t generation_ = 0;
};

} // namespace kit

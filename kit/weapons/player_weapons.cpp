// The weapon manager and its switching routine.
#include "kit/weapons/player_weapons.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "kit/weapon_behavior.hpp"

namespace kit {

// Holds one weapon in hand by number and changes it through a timed routine. Selecting records the
// target, lowers the current weapon and starts the routine, which waits, shows only the target and
// makes it current. Meanwhile switching_ blocks firing and reloading, and generation_ tells the
// newest routine from older ones.
void PlayerWeapons::describe(engine::ClassBuilder<PlayerWeapons>& c) {
    c.field("weapons", &PlayerWeapons::weapons).field("firstWeapon", &PlayerWeapons::firstWeapon);
    c.operation("select", &PlayerWeapons::select_operation).operation("reload", &PlayerWeapons::reload);
}

WeaponBehavior* PlayerWeapons::weapon(int number) const {
    if (number < 0 || number >= weapon_count()) return nullptr;
    engine::Object* holder = weapons[static_cast<std::size_t>(number)].get();
    return holder ? holder->get<WeaponBehavior>() : nullptr;
}

void PlayerWeapons::start() {
    current_ = weapon(firstWeapon) ? firstWeapon : 0;
    target_ = current_;
    show_only(current_);
}

void PlayerWeapons::on_disable() {
    // The routine ends with the object; a half-done switch must not leave a weapon lowered.
    if (!switching_) return;
    switching_ = false;
    // Puts a routine still waiting out of date; current_ has not changed yet, so the old weapon
    // stays the selected one.
    ++generation_;
    if (WeaponBehavior* in_hand = current()) in_hand->set_lowered(false);
}

void PlayerWeapons::show_only(int number) {
    for (int i = 0; i < weapon_count(); ++i)
        if (engine::Object* holder = weapons[static_cast<std::size_t>(i)].get()) holder->set_active(i == number);
}

bool PlayerWeapons::select(int number) {
    WeaponBehavior* wanted = weapon(number);
    if (!wanted || !wanted->haveWeapon) return false;
    // While 0 is giving way to 2, asking for 2 again changes nothing, but asking for 0 starts a
    // fresh switch back to 0.
    if (number == selected_number()) return true;
    target_ = number;
    switching_ = true;
    if (WeaponBehavior* in_hand = current()) in_hand->set_lowered(true);
    start_routine(switch_to(++generation_));
    return true;
}

engine::Routine<void> PlayerWeapons::switch_to(std::uint64_t generation) {
    const WeaponBehavior* in_hand = current();
    const float lowering = in_hand ? in_hand->switchTime : 0.0f;
    if (lowering > 0) co_await engine::wait_seconds(lowering);
    // Selecting 1 and then 2 during the wait gives, from a fresh start, generations 1 and 2; the
    // first routine wakes, finds 2 and stops.
    if (generation != generation_) co_return;
    // Cleared before the old weapon is switched off, so it is not still lowered when next shown.
    if (WeaponBehavior* old = current()) old->set_lowered(false);
    show_only(target_);
    current_ = target_;
    switching_ = false;
}

bool PlayerWeapons::give(int number, int ammo, bool weapon_too) {
    WeaponBehavior* given = weapon(number);
    if (!given) return false;
    if (weapon_too) given->haveWeapon = true;
    if (ammo > 0) given->ammo += ammo;
    return true;
}

bool PlayerWeapons::fire() {
    WeaponBehavior* in_hand = current();
    return !switching_ && in_hand && in_hand->fire();
}

void PlayerWeapons::reload() {
    if (WeaponBehavior* in_hand = current(); in_hand && !switching_) in_hand->reload();
}

} // namespace kit

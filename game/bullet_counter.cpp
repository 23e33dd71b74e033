// The gun's ammunition at mission start.
#include "game/bullet_counter.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "game/scene_lookup.hpp"
#include "kit/weapon_behavior.hpp"

void Bullet_counter::describe(engine::ClassBuilder<Bullet_counter>& c) {
    c.field("gun", &Bullet_counter::gun).execution_order(n_level_handeling::level_handeling::start_order + 1);
}

// Copies the shared level state's i_bullet into the gun's weapon and sets its clip size, one
// execution order after level_handeling's start.
void Bullet_counter::start() {
    auto& weapon = game::component_of<kit::WeaponBehavior>(game::required(gun, "gun"));
    weapon.ammo = n_level_handeling::level_handeling::state(app()).i_bullet;
    weapon.bulletsPerClip = magazine_size;
}

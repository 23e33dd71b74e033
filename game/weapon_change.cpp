// The weapon change.
#include "game/weapon_change.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "game/scene_lookup.hpp"
#include "game/store_keys.hpp"
#include "kit/weapons/player_weapons.hpp"

// Each gun_change moves count one stop along a cycle and selects that slot on the PlayerWeapons of
// the same object. With only items 3 and 6 bought, calls starting from 0 give 1, 3, 6 and 0.
void weapon_change::describe(engine::ClassBuilder<weapon_change>& c) {
    c.field("img_plus", &weapon_change::img_plus).field("bullet_bsar", &weapon_change::bullet_bsar);
    c.operation("gun_change", &weapon_change::gun_change);
}

bool weapon_change::bought(int slot) const { return store_keys::BuyItem(slot).get(app().store()) == 1; }

void weapon_change::switch_to_slot(int slot) { game::component_of<kit::PlayerWeapons>(object()).select(slot); }

void weapon_change::show_marks(bool shown) {
    game::required(img_plus, "img_plus").set_active(shown);
    game::required(bullet_bsar, "bullet_bsar").set_active(shown);
}

void weapon_change::back_to_first_slot() {
    count = 0;
    switch_to_slot(0);
    show_marks(false);
}

void weapon_change::gun_change() {
    if (count == 0) {
        show_marks(true);
        count = 1;
        switch_to_slot(1);
        return;
    }
    if (count == last_slot) {
        back_to_first_slot();
        return;
    }
    // count is public, so it can be given a value outside 1 to last_slot; such a call does
    // nothing.
    if (count < 1 || count > last_slot) return;
    // When no later item is bought, count ends at 7, and back_to_first_slot brings it back to 0.
    while (++count <= last_slot) {
        if (!bought(count)) continue;
        switch_to_slot(count);
        return;
    }
    back_to_first_slot();
}

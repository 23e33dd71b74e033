// The mission's weapon-change button: steps the weapon manager on its object through slot 0,
// slot 1 and the slots 2 to 6 whose items were bought in the item screen, and shows the two
// HUD marks while a slot other than 0 is in use.
#pragma once

#include "engine/object.hpp"

class weapon_change : public engine::Component {
public:
    static constexpr std::string_view type_name = "weapon_change";
    static void describe(engine::ClassBuilder<weapon_change>& c);
    static constexpr int last_slot = 6;

    int count = 0;
    engine::ObjectRef img_plus;
    engine::ObjectRef bullet_bsar;

    void gun_change();

private:
    bool bought(int slot) const;
    void switch_to_slot(int slot);
    void show_marks(bool shown);
    void back_to_first_slot();
};

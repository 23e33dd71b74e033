// A gun of the shooter kit: the ammunition it carries and the rounds loaded in its magazine.
#pragma once

#include "engine/object.hpp"

namespace kit {

class WeaponBehavior : public engine::Component {
public:
    static constexpr std::string_view type_name = "WeaponBehavior";
    static void describe(engine::ClassBuilder<WeaponBehavior>& c);

    int ammo = 0;            // carried, outside the magazine
    int bulletsPerClip = 10; // magazine size
    int bulletsLeft = 10;    // loaded

    // Fills the magazine from the carried ammunition, as far as it reaches.
    void reload();
};

} // namespace kit

// Camera and weapon offsets that animations drive; the game itself reads none of them.
#pragma once

#include "engine/object.hpp"

class CamAndWeapAnims : public engine::Component {
public:
    static constexpr std::string_view type_name = "CamAndWeapAnims";
    static void describe(engine::ClassBuilder<CamAndWeapAnims>& c);

    engine::Vec3 camPosAnim{0, 0, 0};
    engine::Vec3 camAngleAnim{0, 0, 0};
    engine::Vec3 weapPosAnim{0, 0, 0};
    engine::Vec3 weapAngleAnim{0, 0, 0};
};

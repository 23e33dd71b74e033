// The animated camera and weapon offsets as scene data.
#include "game/cam_and_weap_anims.hpp"

#include "engine/component_fields.hpp"

void CamAndWeapAnims::describe(engine::ClassBuilder<CamAndWeapAnims>& c) {
    c.field("camPosAnim", &CamAndWeapAnims::camPosAnim)
        .field("camAngleAnim", &CamAndWeapAnims::camAngleAnim)
        .field("weapPosAnim", &CamAndWeapAnims::weapPosAnim)
        .field("weapAngleAnim", &CamAndWeapAnims::weapAngleAnim);
}

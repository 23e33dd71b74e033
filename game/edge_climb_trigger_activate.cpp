// The trigger that switches on another.
#include "game/edge_climb_trigger_activate.hpp"

#include "engine/component_fields.hpp"
#include "engine/physics/box_collider.hpp"
#include "game/scene_lookup.hpp"

// Any collider that enters enables the BoxCollider on the referenced object; nothing here disables
// it again, so later entries only repeat the same state.
void EdgeClimbTriggerActivate::describe(engine::ClassBuilder<EdgeClimbTriggerActivate>& c) {
    c.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

void EdgeClimbTriggerActivate::on_trigger_enter(engine::Collider&) {
    game::component_of<engine::BoxCollider>(game::required(triggerToActivate, "triggerToActivate")).set_enabled(true);
}

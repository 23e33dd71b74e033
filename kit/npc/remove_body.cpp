// Dead-body removal.
#include "kit/npc/remove_body.hpp"

#include "engine/component_fields.hpp"
#include "engine/world.hpp"

namespace kit {

// Schedules the destruction of its own object by operation name, so the name registered here must
// match the string given to invoke and cancel_invoke.
void RemoveBody::describe(engine::ClassBuilder<RemoveBody>& c) {
    c.field("bodyStayTime", &RemoveBody::bodyStayTime);
    c.operation("RemoveNow", &RemoveBody::RemoveNow);
}

void RemoveBody::on_enable() { invoke("RemoveNow", bodyStayTime); }

void RemoveBody::on_disable() { cancel_invoke("RemoveNow"); }

void RemoveBody::begin(float stay_time) {
    bodyStayTime = stay_time;
    cancel_invoke("RemoveNow");
    // Enabling schedules the removal through on_enable, so only one branch calls invoke.
    if (enabled())
        invoke("RemoveNow", bodyStayTime);
    else
        set_enabled(true);
}

void RemoveBody::RemoveNow() { object().world().destroy(object()); }

} // namespace kit

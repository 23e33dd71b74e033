// The panel and the control that follows it, as scene data.
#include "menus/shown_with_panel.hpp"

#include "engine/component_fields.hpp"

void shown_with_panel::describe(engine::ClassBuilder<shown_with_panel>& c) {
    c.field("panel", &shown_with_panel::panel).field("control", &shown_with_panel::control);
}

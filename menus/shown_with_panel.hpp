// Keeps a control of the scene on screen exactly while a panel of a template is, for
// controls that belong to the panel but call into this scene (the level selection's back).
#pragma once

#include "engine/object.hpp"

class shown_with_panel : public engine::Component {
public:
    static constexpr std::string_view type_name = "shown_with_panel";
    static void describe(engine::ClassBuilder<shown_with_panel>& c);

    engine::ObjectRef panel;
    engine::ObjectRef control;

    void start() override { follow(); }
    void update() override { follow(); }

private:
    void follow() {
        engine::Object* shown = panel.get();
        engine::Object* follower = control.get();
        if (!shown || !follower) return;
        const bool on = shown->active_in_hierarchy();
        if (follower->active_self() != on) follower->set_active(on);
    }
};

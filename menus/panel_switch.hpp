// Lets a button of the scene show or hide a panel that no script owns (the gun shop, the
// exit and rate-us panels' own buttons).
#pragma once

#include "engine/object.hpp"

class panel_switch : public engine::Component {
public:
    static constexpr std::string_view type_name = "panel_switch";
    static void describe(engine::ClassBuilder<panel_switch>& c) {
        c.operation("show", &panel_switch::show).operation("hide", &panel_switch::hide);
    }

    void show() { object().set_active(true); }
    void hide() { object().set_active(false); }
};

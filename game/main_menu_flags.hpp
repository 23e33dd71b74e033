// The main menu's flags that outlive its scene; the result screen sets one of them, and
// menus/ reads them, so they live below both.
#pragma once

#include "engine/application.hpp"

struct main_UI_flags {
    // Open the next main menu at the level selection (set by the result screen's next).
    bool isFromNext = false;
    // The menu has started once in this run, so later starts keep the saved sound choice.
    bool is_music = false;

    static main_UI_flags& of(engine::Application& app) { return app.class_wide<main_UI_flags>(); }
};

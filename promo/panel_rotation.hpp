// The rotation of the two promotion panels (animated and native): fill the picture cache, then
// show another of the maker's apps every few seconds of game time, for as long as the panel lives.
#pragma once

#include "engine/routine.hpp"
#include "promo/descriptor_routines.hpp"

#include <functional>
#include <string_view>

namespace promo {

// What tells the panels' rotations apart.
struct PanelRotation {
    bool splash = false;            // SplashLoadCrossPromotion: fill the cache and show nothing
    double seconds = 0;             // game time an app stays up
    std::string_view no_app_line;   // said once a rotation when the descriptor lists no app
    std::function<bool()> draw_app; // the handler's draw_app: false when there is no app to draw
    // The handler class's update check, run once for the class (its class-wide flag) and not
    // after a pass that replaced the pictures, which a download has just brought.
    const bool& updates_checked;
    std::function<void()> check_for_updates;
    std::function<void()> after_showing = {}; // at the end of an app's time (may be empty)
};

// The panels' updateUI(forceReplace): nothing but the NULL-descriptor line without a descriptor;
// the splash instance stops after the download pass; the others rotate until the panel goes.
engine::Routine<void> rotate_panel(PromoHandlerContext context, bool forceReplace, PanelRotation rotation);

} // namespace promo

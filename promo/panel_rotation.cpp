// The promotion panels' rotation.
#include "promo/panel_rotation.hpp"

#include "engine/application.hpp"

#include <string>

namespace promo {

namespace {

engine::Log& log() { return engine::Application::current().log(); }

} // namespace

engine::Routine<void> rotate_panel(PromoHandlerContext context, bool forceReplace, PanelRotation rotation) {
    if (!context.currentDesc) {
        log().error(std::string(context.kind.log_prefix) + "desciptor is NULL");
        co_return;
    }
    if (rotation.splash) {
        co_await download_pass(context, forceReplace);
        co_return;
    }
    bool told_empty = false;
    for (;;) {
        co_await download_pass(context, forceReplace);
        if (!rotation.draw_app() && !told_empty) {
            // Said once per rotation: the rotation keeps running so a newer descriptor can bring apps.
            log().error(std::string(rotation.no_app_line));
            told_empty = true;
        }
        if (!forceReplace && !rotation.updates_checked) rotation.check_for_updates();
        co_await engine::wait_seconds(rotation.seconds);
        if (rotation.after_showing) rotation.after_showing();
    }
}

} // namespace promo

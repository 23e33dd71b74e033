// The share button's component.
#include "menus/share_screen_script_tk.hpp"

#include "kit/guard.hpp"
#include "menus/general_script.hpp"

// Passes the request on to the application's current GeneralScript; with none alive it throws
// inside kit::guarded instead of dereferencing null.
void ShareScreenScript_TK::ShareScreenShot() {
    kit::guarded([&] {
        GeneralScript* reporter = GeneralScript::_instance(app());
        if (!reporter) throw engine::MissingReference("no GeneralScript is alive to take the screenshot");
        reporter->TakeScreenShot();
    });
}

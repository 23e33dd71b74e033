// The pointer script's run (menus by click, level 1, ads closed by a click on their close
// control), with the close control's place on a 1280x720 window filled in.
#pragma once

#include "app/child_process.hpp"
#include "engine/ui/ui_layout.hpp"
#include "window/ui/overlays.hpp"

#include <filesystem>
#include <string>

namespace test {

inline std::string pointer_script() {
    std::string script = read_whole_file(std::filesystem::path(ZM_SOURCE_DIR) / "tests/window/fixtures/pointer_script.txt");
    const engine::LayoutBox close = window::ad_close_box(engine::screen_box(1280, 720));
    const std::string close_at =
        std::to_string(static_cast<int>(close.centre().x)) + " " + std::to_string(static_cast<int>(close.centre().y));
    for (auto at = script.find("{close}"); at != std::string::npos; at = script.find("{close}", at))
        script.replace(at, 7, close_at);
    return script;
}

} // namespace test

// The default demo: level 1 of mode 1, from the instructions through a pause and back.
#include "app/default_demo.hpp"

namespace app {

RunOptions default_demo() {
    RunOptions options;
    options.scene = "game_play";
    options.settings = {parse_setting("SelectMode=1"), parse_setting("SelectLevel=1")};
    options.steps = parse_script("wait-for ok_btn; press ok_btn; wait 3; press pause_btn; wait 1; press resume", "the default demo");
    options.tail_seconds = 2;
    return options;
}

} // namespace app

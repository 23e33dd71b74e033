// The level-selection panel: which level buttons can be used in the chosen mode, the
// running animation on the newest one, and the start of the picked mission.
#pragma once

#include "engine/object.hpp"
#include "engine/routine.hpp"

#include <string_view>
#include <vector>

class level_selection : public engine::Component {
public:
    static constexpr std::string_view type_name = "level_selection";
    static void describe(engine::ClassBuilder<level_selection>& c);

    // The mission scene starts this long after a level is picked.
    static constexpr double load_delay = 2.0;
    // The mission scene's position in the build list; it is loaded by position.
    static constexpr int mission_scene_position = 1;

    engine::ObjectRef btn1;
    std::vector<engine::ObjectRef> level_btn;
    engine::ObjectRef loading;
    engine::ObjectRef click;
    int hl = 0;
    int i2 = 0;

    void start() override;

    void set_btn();
    void level_select(int level_no);
    void click_sound();

private:
    engine::Routine<> load_mission();
};

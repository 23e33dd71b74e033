// The mission director of "game_play": reads the chosen mode and level, places the player,
// applies the level's data, types the objective and switches on the level content and waves.
#pragma once

#include "engine/object.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Application;
}

namespace n_level_handeling {

// Shared by every mission script and read by the result scene after "game_play" is gone,
// so it lives for the whole run and only the director's start step resets it.
struct mission_state {
    int i_totSoldier = 0;
    int i_soldier_counter = 0;
    int i_bullet = 0;
    bool is_complete = false;
    bool is_time = false;
    int i_tot_headShot = 0;
    int i_totDrum = 0;
    int bomb_destroy = 0;
    int i_score = 0;
};

class level_handeling : public engine::Component {
public:
    static constexpr std::string_view type_name = "level_handeling";
    static void describe(engine::ClassBuilder<level_handeling>& c);
    // The director sets the level's ammunition before the gun takes it over.
    static constexpr int start_order = -100;
    // Typed where no level data applies: mode 2, and mode-1 levels without table data.
    static constexpr std::string_view placeholder_objective = "Complete your mission objective";
    static constexpr double letter_delay = 0.1;
    static constexpr double ok_delay = 2.0;

    static mission_state& state();
    static mission_state& state(engine::Application& app);

    engine::ObjectRef fps;
    engine::ObjectRef kgf_map;
    std::vector<engine::ObjectRef> maps;
    std::vector<engine::ObjectRef> mode1_level;
    std::vector<engine::ObjectRef> mode1_fps_position;
    engine::ObjectRef mode1_l1_wave1, mode1_l1_wave2;
    engine::ObjectRef mode1_l2_wave1, mode1_l2_wave2;
    engine::ObjectRef mode1_l3_wave1, mode1_l3_wave2;
    engine::ObjectRef mode1_l4_wave1, mode1_l4_wave2;
    engine::ObjectRef mode1_l5_wave1, mode1_l5_wave2, mode1_l5_wave3;
    engine::ObjectRef mode1_l6_wave1, mode1_l6_wave2, mode1_l6_wave3;
    engine::ObjectRef mode1_l7_wave1, mode1_l7_wave2, mode1_l7_wave3, mode1_l7_wave4;
    engine::ObjectRef mode1_l8_wave1, mode1_l8_wave2, mode1_l8_wave3, mode1_l8_wave4;
    engine::ObjectRef mode1_l9_wave1, mode1_l9_wave2, mode1_l9_wave3, mode1_l9_wave4;
    engine::ObjectRef mode1_l10_wave1, mode1_l10_wave2, mode1_l10_wave3, mode1_l10_wave4;
    std::vector<engine::ObjectRef> mode2_level;
    std::vector<engine::ObjectRef> mode2_fps_position;
    std::vector<engine::ObjectRef> dir_light;
    engine::ObjectRef joystick;
    engine::ObjectRef jump_btn;
    engine::ObjectRef reload_btn;
    engine::ObjectRef gun_change;
    engine::ObjectRef ok_btn;

    void awake() override;
    void start() override;
    void update() override;

    void showString();
    void showOK();
    void btn_disable();

    // Why the scene cannot play the chosen level (its start marker or content is missing), if so.
    const std::string& refusal() const { return refusal_; }

private:
    void settle_mode_and_level();
    int level_count(int mode) const;
    std::string missing_level_data() const;
    void place_player(const engine::Object& marker);
    void switch_on_next_wave(int remaining);

    int i_level = 0;
    int i_mode = 0;
    int i_map = 0;
    int i_story = 0;
    bool is_chk = false;
    bool is_chk2 = false;
    bool is_chk3 = false;
    bool is_chk4 = false;
    float i_time = 0;
    std::string str{placeholder_objective};
    std::string str2;
    int str_l = 0;
    bool level_enable = false;
    std::string refusal_;
};

} // namespace n_level_handeling

// The player's trigger from the left button: a click that is down and up again before the frame
// reads it fires one shot, and a held button fires at the weapon's own rate.
#include "player_rig.hpp"

#include <string>
#include <vector>

namespace {

struct Clicks {
    const char* name;
    float fire_rate;
    // Before each frame of 0.02 s: 'd' the button goes down, 'u' it comes up, in that order.
    std::vector<std::string> before_frame;
    int shots;
};

class PlayerTrigger : public test::PlayerScene, public ::testing::WithParamInterface<Clicks> {};

TEST_P(PlayerTrigger, FiresTheShotsTheClicksAskFor) {
    test::Rig rig = player_rig();
    kit::WeaponBehavior& gun = *rig.guns[0];
    gun.fireRate = GetParam().fire_rate;
    gun.bulletsPerClip = 30;
    gun.bulletsLeft = 30;
    frames(1);
    for (const std::string& presses : GetParam().before_frame) {
        for (const char event : presses)
            app.input().set_key(engine::Key::mouse_left, event == 'd');
        frames(1);
    }
    EXPECT_EQ(30 - gun.bulletsLeft, GetParam().shots);
}

INSTANTIATE_TEST_SUITE_P(Clicks, PlayerTrigger,
                         ::testing::Values(Clicks{"nothing", 0, {"", "", ""}, 0}, Clicks{"a_click_within_one_frame", 0, {"du", "", ""}, 1},
                                           Clicks{"a_click_over_two_frames", 0, {"d", "u", ""}, 1},
                                           Clicks{"two_quick_clicks", 0, {"du", "du", ""}, 2},
                                           Clicks{"held_for_three_frames", 0, {"d", "", "", "u", ""}, 3},
                                           // At 0.09 s between shots, ten frames held (0 to 0.18 s) give shots at 0 and 0.1 s.
                                           Clicks{"held_at_the_weapons_rate", 0.09f, {"d", "", "", "", "", "", "", "", "", "", "u"}, 2},
                                           Clicks{"a_quick_click_before_the_weapon_is_ready", 0.09f, {"du", "du", ""}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

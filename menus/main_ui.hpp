// The controller of "main_menu": the five-second loading panel, the music switch, the way
// from the main menu through the item screen and the mode choice to the level selection,
// and the store, developer, privacy and promotion links.
#pragma once

#include "engine/object.hpp"
#include "engine/routine.hpp"

#include <string>
#include <vector>

class main_UI : public engine::Component {
public:
    static constexpr std::string_view type_name = "main_UI";
    static void describe(engine::ClassBuilder<main_UI>& c);
    static constexpr double loading_seconds = 5.0;
    static constexpr float music_volume = 0.25f;

    engine::ObjectRef loading_panel;
    engine::ObjectRef main_menu_panel;
    engine::ObjectRef level_selection;
    engine::ObjectRef exit_panel;
    engine::ObjectRef sound_on;
    engine::ObjectRef soundOff;
    engine::ObjectRef mode_selection_pannel;
    engine::ObjectRef mode_pop_up;
    engine::ObjectRef click;
    std::vector<engine::ObjectRef> mode_lock;

    std::string rate_us_link;
    std::string more_games_link;
    std::string privacy_policy_link;
    std::string promo_app1_link;
    std::string promo_app2_link;

    void start() override;

    void play();
    void goToShop();
    void back_from_Shop();
    void back_from_mode_Selection();
    void back_fromlevel_Selection();
    void mode_select(int mode_val);
    void hide_pop_up();
    void sound_on_func();
    void sound_off_func();
    void exit();
    void yes();
    void no();
    void rate_us();
    void more_game();
    void privacy_policy();
    void promo_app1();
    void promo_app2();
    void click_sound();

private:
    engine::Routine<> show_menu_after_loading();
    void set_gun_selection_canvas(bool enabled);
    void set_level_buttons();
    void restore_music();
    void show_sound_state(bool on);
    void open_link(const std::string& link, std::string_view field);
};

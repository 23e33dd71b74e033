// The main menu of "main_menu".
#include "menus/main_ui.hpp"

#include "engine/application.hpp"
#include "engine/audio.hpp"
#include "engine/component_fields.hpp"
#include "game/main_menu_flags.hpp"
#include "game/scene_lookup.hpp"
#include "game/store_keys.hpp"
#include "menus/menu_lookup.hpp"

// Runs the main menu by switching panels on and off, with the item screen shown through its
// canvas. The path leads from the main panel to the item screen, then from the mode choice to the
// level selection, and the back methods return along it. The chosen mode and the sound switch live
// in the store, while `main_UI_flags` carries what must outlast one visit to this scene. Start
// opens either the level selection or a timed loading panel.
void main_UI::describe(engine::ClassBuilder<main_UI>& c) {
    c.field("loading_panel", &main_UI::loading_panel)
        .field("main_menu_panel", &main_UI::main_menu_panel)
        .field("level_selection", &main_UI::level_selection)
        .field("exit_panel", &main_UI::exit_panel)
        .field("sound_on", &main_UI::sound_on)
        .field("soundOff", &main_UI::soundOff)
        .field("mode_selection_pannel", &main_UI::mode_selection_pannel)
        .field("mode_pop_up", &main_UI::mode_pop_up)
        .field("click", &main_UI::click)
        .field("mode_lock", &main_UI::mode_lock)
        .field("rate_us_link", &main_UI::rate_us_link)
        .field("more_games_link", &main_UI::more_games_link)
        .field("privacy_policy_link", &main_UI::privacy_policy_link)
        .field("promo_app1_link", &main_UI::promo_app1_link)
        .field("promo_app2_link", &main_UI::promo_app2_link);
    c.operation("play", &main_UI::play)
        .operation("goToShop", &main_UI::goToShop)
        .operation("back_from_Shop", &main_UI::back_from_Shop)
        .operation("back_from_mode_Selection", &main_UI::back_from_mode_Selection)
        .operation("back_fromlevel_Selection", &main_UI::back_fromlevel_Selection)
        .operation("mode_select", &main_UI::mode_select)
        .operation("hide_pop_up", &main_UI::hide_pop_up)
        .operation("sound_on_func", &main_UI::sound_on_func)
        .operation("sound_off_func", &main_UI::sound_off_func)
        .operation("exit", &main_UI::exit)
        .operation("yes", &main_UI::yes)
        .operation("no", &main_UI::no)
        .operation("rate_us", &main_UI::rate_us)
        .operation("more_game", &main_UI::more_game)
        .operation("privacy_policy", &main_UI::privacy_policy)
        .operation("promo_app1", &main_UI::promo_app1)
        .operation("promo_app2", &main_UI::promo_app2)
        .operation("click_sound", &main_UI::click_sound);
}

void main_UI::start() {
    // A mission left paused on its way back here must not hold the menu's timers.
    app().time().set_time_scale(1);
    // All three panels start hidden, whatever the scene had active, so the branch below decides
    // alone which one shows.
    game::required(main_menu_panel, "main_menu_panel").set_active(false);
    game::required(level_selection, "level_selection").set_active(false);
    game::required(loading_panel, "loading_panel").set_active(false);
    store_keys::ShowGDPR.set(app().store(), 1);

    main_UI_flags& flags = main_UI_flags::of(app());
    if (flags.isFromNext) {
        // The request is used up here, so the next start without a new one goes through the
        // loading panel again.
        flags.isFromNext = false;
        game::required(level_selection, "level_selection").set_active(true);
        // The mode saved earlier still holds, so the buttons are rebuilt for it without a new mode
        // choice.
        set_level_buttons();
    } else {
        game::required(loading_panel, "loading_panel").set_active(true);
        start_routine(show_menu_after_loading());
    }

    restore_music();
    // The lock shows only while "Mode2_Open" is 0, the same test that `mode_select` uses to refuse
    // mode 2.
    game::element(mode_lock, 0, "mode_lock").set_active(store_keys::Mode2_Open.get(app().store()) == 0);
}

engine::Routine<> main_UI::show_menu_after_loading() {
    // The routine suspends here while `start` goes on, so the music and the mode lock are set up
    // while the loading panel is still showing.
    co_await engine::wait_seconds(loading_seconds);
    game::required(main_menu_panel, "main_menu_panel").set_active(true);
    game::required(loading_panel, "loading_panel").set_active(false);
}

void main_UI::restore_music() {
    // Looks for the source by name in the world, as this component holds no reference to it.
    auto& music = game::component_of<engine::AudioSource>(game::find_object(object().world(), "bg_music"));
    main_UI_flags& flags = main_UI_flags::of(app());
    if (!flags.is_music) {
        // The first menu of a run always greets the player with music, whatever was saved.
        flags.is_music = true;
        music.set_volume(music_volume);
        // Also overwrites a saved 0, so the clicks, which read the same key, are on again as well.
        store_keys::Sound.set(app().store(), 1);
        show_sound_state(true);
        return;
    }
    // From the second menu of a run on, the saved switch decides: 0 gives volume 0, any other
    // value gives `music_volume`.
    const bool on = store_keys::Sound.get(app().store()) != 0;
    music.set_volume(on ? music_volume : 0.0f);
    show_sound_state(on);
}

void main_UI::show_sound_state(bool on) {
    // The two objects are always set to opposite states, so exactly one of them is active.
    game::required(soundOff, "soundOff").set_active(!on);
    game::required(sound_on, "sound_on").set_active(on);
}

void main_UI::set_gun_selection_canvas(bool enabled) { menus::set_gun_selection_canvas(object().world(), enabled); }

void main_UI::set_level_buttons() { menus::refresh_level_buttons(object().world()); }

void main_UI::click_sound() { menus::click_when_sound_on(app(), click, "click"); }

void main_UI::play() {
    click_sound();
    game::required(main_menu_panel, "main_menu_panel").set_active(false);
    // The item screen is a canvas of its own and not a child switched by this panel, so each move
    // to or from it needs both calls.
    set_gun_selection_canvas(true);
}

void main_UI::goToShop() { play(); }

void main_UI::back_from_Shop() {
    click_sound();
    game::required(main_menu_panel, "main_menu_panel").set_active(true);
    set_gun_selection_canvas(false);
}

void main_UI::back_from_mode_Selection() {
    click_sound();
    game::required(mode_selection_pannel, "mode_selection_pannel").set_active(false);
    set_gun_selection_canvas(true);
}

void main_UI::back_fromlevel_Selection() {
    click_sound();
    // Leads back to the item screen and not to the mode choice, so the player passes the mode
    // choice again on the way forward.
    game::required(level_selection, "level_selection").set_active(false);
    set_gun_selection_canvas(true);
}

// Accepts 1 and 2. Any other value returns before a panel or the store is touched, and a locked
// mode 2 only opens the pop-up, leaving the mode choice on screen and the saved mode as it was.
void main_UI::mode_select(int mode_val) {
    int chosen = 0;
    if (mode_val == 2) {
        if (store_keys::Mode2_Open.get(app().store()) == 0) {
            game::required(mode_pop_up, "mode_pop_up").set_active(true);
            return;
        }
        chosen = 2;
    } else if (mode_val == 1) {
        chosen = 1;
    } else {
        return;
    }
    game::required(mode_selection_pannel, "mode_selection_pannel").set_active(false);
    game::required(level_selection, "level_selection").set_active(true);
    // Must come before the rebuild below, since `level_selection::set_btn` reads the mode from the
    // store. In the other order the buttons would show the levels of the mode chosen before.
    store_keys::SelectMode.set(app().store(), chosen);
    set_level_buttons();
}

void main_UI::hide_pop_up() { game::required(mode_pop_up, "mode_pop_up").set_active(false); }

// Switches the sound off, as the action belonging to the "on" state. The music is muted by volume
// and not stopped, and the saved 0 also silences the clicks, which play only at 1.
void main_UI::sound_on_func() {
    game::component_of<engine::AudioSource>(game::find_object(object().world(), "bg_music")).set_volume(0.0f);
    show_sound_state(false);
    store_keys::Sound.set(app().store(), 0);
}

// The reverse of `sound_on_func`: it restores the volume, shows the "on" object and saves 1, which
// lets the clicks play again.
void main_UI::sound_off_func() {
    game::component_of<engine::AudioSource>(game::find_object(object().world(), "bg_music")).set_volume(music_volume);
    show_sound_state(true);
    store_keys::Sound.set(app().store(), 1);
}

void main_UI::exit() {
    click_sound();
    app().quit();
}

void main_UI::yes() {
    click_sound();
    app().quit();
}

void main_UI::no() {
    click_sound();
    game::required(main_menu_panel, "main_menu_panel").set_active(true);
    game::required(exit_panel, "exit_panel").set_active(false);
}

// Plays the click first, then throws on an empty link before anything is opened. `field` only
// serves to name the unset link in that message.
void main_UI::open_link(const std::string& link, std::string_view field) {
    click_sound();
    if (link.empty()) throw engine::MissingReference(std::string(field) + " is not set on the main menu");
    app().open_url(link);
}

void main_UI::rate_us() { open_link(rate_us_link, "rate_us_link"); }
void main_UI::more_game() { open_link(more_games_link, "more_games_link"); }
void main_UI::privacy_policy() { open_link(privacy_policy_link, "privacy_policy_link"); }
void main_UI::promo_app1() { open_link(promo_app1_link, "promo_app1_link"); }
void main_UI::promo_app2() { open_link(promo_app2_link, "promo_app2_link"); }

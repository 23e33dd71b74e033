// The menu's consent, back-key and link buttons.
#include "menus/main_menu_buttons_tk.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "game/ad_config_links.hpp"
#include "game/scene_lookup.hpp"
#include "game/store_keys.hpp"
#include "kit/guard.hpp"
#include "menus/front_end_link.hpp"

// Shows the consent panel while no consent is stored, answers the back key with a rate-us or exit
// panel, and opens links from the ad configuration. The flag `ispanel` ties the back key to the
// panels: while it is set, a release closes the rate-us and exit panels, otherwise it opens one of
// them. Consent is kept in the store, so a later start skips the panel.
void MainMenuButtons_TK::describe(engine::ClassBuilder<MainMenuButtons_TK>& c) {
    c.field("GDPRPanel", &MainMenuButtons_TK::GDPRPanel)
        .field("RateUs", &MainMenuButtons_TK::RateUs)
        .field("ExistPanel", &MainMenuButtons_TK::ExistPanel)
        .field("ispanel", &MainMenuButtons_TK::ispanel);
    c.operation("ClosePanel", &MainMenuButtons_TK::ClosePanel)
        .operation("CloseGDPRPanel", &MainMenuButtons_TK::CloseGDPRPanel)
        .operation("ExitApplication", &MainMenuButtons_TK::ExitApplication)
        .operation("MoreGames", &MainMenuButtons_TK::MoreGames)
        .operation("RateUsLink", &MainMenuButtons_TK::RateUsLink)
        .operation("PrivacyPolicyLink", &MainMenuButtons_TK::PrivacyPolicyLink);
}

void MainMenuButtons_TK::start() {
    kit::guarded([&] {
        if (store_keys::privacy.get(app().store()) != 0) return;
        game::required(GDPRPanel, "GDPRPanel").set_active(true);
        ispanel = true;
    });
}

void MainMenuButtons_TK::update() {
    // Reacts to the release of the key, so holding it down does not open and close panels in turn.
    if (app().input().released(engine::Key::back)) on_back_key();
}

void MainMenuButtons_TK::on_back_key() {
    if (ispanel) {
        ClosePanel();
        return;
    }
    // Set here so that the next release takes the closing branch above.
    ispanel = true;
    // Once "rateus" is anything but 0, the back key offers the exit panel instead of the rating
    // one.
    if (store_keys::rateus.get(app().store()) != 0)
        game::required(ExistPanel, "ExistPanel").set_active(true);
    else
        game::required(RateUs, "RateUs").set_active(true);
}

void MainMenuButtons_TK::ClosePanel() {
    kit::guarded([&] {
        // Hides both panels without asking which one is open, as `ispanel` does not tell them
        // apart.
        game::required(RateUs, "RateUs").set_active(false);
        game::required(ExistPanel, "ExistPanel").set_active(false);
        ispanel = false;
    });
}

void MainMenuButtons_TK::CloseGDPRPanel() {
    kit::guarded([&] {
        store_keys::privacy.set(app().store(), 1);
        game::required(GDPRPanel, "GDPRPanel").set_active(false);
    });
}

void MainMenuButtons_TK::ExitApplication() { app().quit(); }

// The configuration is asked again on each press, so no link is kept in this component.
void MainMenuButtons_TK::MoreGames() { menus::open_config_link(app(), config_links(app()).moreGames, "moreGames"); }

void MainMenuButtons_TK::RateUsLink() { menus::open_config_link(app(), config_links(app()).rates_us, "rates_us"); }

void MainMenuButtons_TK::PrivacyPolicyLink() { menus::open_config_link(app(), config_links(app()).privacypolicy, "privacypolicy"); }

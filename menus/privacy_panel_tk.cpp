// The privacy-policy panel.
#include "menus/privacy_panel_tk.hpp"

#include "engine/application.hpp"
#include "game/ad_config_links.hpp"
#include "game/store_keys.hpp"
#include "menus/front_end_link.hpp"

// Hides the policy panel at start if acceptance is stored, and opens the policy link on request.
// Accepting only saves 1 and leaves the panel's visibility alone, so that value takes effect here
// at the next start.
void PrivacyPanel_TK::describe(engine::ClassBuilder<PrivacyPanel_TK>& c) {
    c.operation("VisitWebsite", &PrivacyPanel_TK::VisitWebsite)
        .operation("AcceptOurPrivacyPolicy", &PrivacyPanel_TK::AcceptOurPrivacyPolicy);
}

void PrivacyPanel_TK::start() {
    if (store_keys::PrivacyPolicy.get(app().store()) == 1) object().set_active(false);
}

void PrivacyPanel_TK::VisitWebsite() { menus::open_config_link(app(), config_links(app()).privacypolicy, "privacypolicy"); }

void PrivacyPanel_TK::AcceptOurPrivacyPolicy() { store_keys::PrivacyPolicy.set(app().store(), 1); }

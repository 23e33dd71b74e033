// The rate-us popup schedule and its rate button.
#include "menus/popup_handler_tk.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "game/ad_config_links.hpp"
#include "game/scene_lookup.hpp"
#include "game/store_keys.hpp"
#include "kit/guard.hpp"
#include "menus/front_end_link.hpp"

#include <cstdio>

namespace menus {

// Schedules the rate-us popup by counting starts in the store and opens the rating page when
// asked. On Android the page link is built here from the app's own identifier, elsewhere it comes
// from the ad configuration. Once a rating is recorded, later starts neither show the popup nor
// count.
std::string store_details_link(std::string_view package_id) {
    std::string link(PopupHandler_TK::store_details_page);
    for (const char c : package_id) {
        // Unsigned, so a byte above 127 does not turn negative and print more than two hex digits.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '-' ||
                                c == '.' || c == '_' || c == '~';
        if (unreserved) {
            link += c;
            continue;
        }
        // Holds the percent sign, two hex digits and the terminator: a space, byte 32, becomes
        // "%20".
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
        link += escaped;
    }
    return link;
}

} // namespace menus

void PopupHandler_TK::describe(engine::ClassBuilder<PopupHandler_TK>& c) {
    c.field("rateUsPopUp", &PopupHandler_TK::rateUsPopUp);
    c.operation("RateUs", &PopupHandler_TK::RateUs);
}

void PopupHandler_TK::start() {
    showingRatePopup = false;
    engine::KeyValueStore& store = app().store();
    if (store_keys::AppRate.get(store) == 1) return;
    ratePopupCount = store_keys::ratePopupCount.get(store);
    // Counts 0, 3 and 6 show the popup; 1, 2, 4 and 5 only move the count on.
    if (ratePopupCount % popup_every == 0) {
        game::required(rateUsPopUp, "rateUsPopUp").set_active(true);
        showingRatePopup = true;
    }
    store_keys::ratePopupCount.set(store, ratePopupCount + 1);
}

void PopupHandler_TK::RateUs() {
    kit::guarded(kit::function_text(type_name, "RateUs"), [&] {
        if (app().platform() == engine::PlatformKind::android)
            app().open_url(menus::store_details_link(app().app_identifier()));
        else
            menus::open_config_link(app(), config_links(app()).rates_us, "rates_us");
        // Reached only when opening the link did not throw; otherwise the popup schedule goes on.
        store_keys::AppRate.set(app().store(), 1);
    });
}

// The rate-us popup on every third start of its scene until the player has rated the app.
#pragma once

#include "engine/object.hpp"

#include <string>

class PopupHandler_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "PopupHandler_TK";
    static void describe(engine::ClassBuilder<PopupHandler_TK>& c);
    static constexpr int popup_every = 3;
    static constexpr std::string_view store_details_page = "https://play.google.com/store/apps/details?id=";

    engine::ObjectRef rateUsPopUp;
    int ratePopupCount = 0;
    bool showingRatePopup = false;

    void start() override;

    void RateUs();
};

namespace menus {
// The store's details page of an app, its package id percent-encoded into the query.
std::string store_details_link(std::string_view package_id);
} // namespace menus

// The AppLovin adapter: starts the SDK with the configuration's key, keeps an interstitial
// and a rewarded interstitial loading, and turns AppLovin's event texts into reloads and
// the reward message.
#pragma once

#include "engine/object.hpp"

#include <string>

class IntiizeLovin_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "IntiizeLovin_TK";
    static void describe(engine::ClassBuilder<IntiizeLovin_TK>& c);

    void start() override;

    void onAppLovinEventReceived(const std::string& ev);
};

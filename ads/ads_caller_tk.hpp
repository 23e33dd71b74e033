// An interstitial placement: when its object is enabled it decides whether an ad is due,
// checks the connection, optionally tries Chartboost, then walks the network order of its
// placement's sequence.
#pragma once

#include "ads/ad_enums.hpp"
#include "engine/object.hpp"

#include <memory>

namespace platform {
class Ping;
}

class AdsCaller_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "AdsCaller_TK";
    static void describe(engine::ClassBuilder<AdsCaller_TK>& c);

    Adspref AdsType = Adspref::Menu;
    bool isSplash = false;

    void on_enable() override;

    void CallingAdsThroughAssignIds();
    void InternetResponce(bool resp, std::shared_ptr<platform::Ping> p);
    void CallingToAds();
    void CallAds();
    void CallAdsForMainMenu(int sequenceIndex);
    void CallAdsForSelection(int sequenceIndex);
    void CallAdsForGamePause(int sequenceIndex);
    void CallAdsForGameEnd(int sequenceIndex);
    void AdmobAd();
    void UnityAd();
    void LovinAd();
    void IronSourceAd();
};

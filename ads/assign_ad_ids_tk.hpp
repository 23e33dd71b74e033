// The advertising layer's one configuration object: ad-unit ids, banner settings, network
// sequences and front-end links from the scene, the saved store and remote settings; it
// survives scene loads and carries the scenes' banner and interstitial triggers.
#pragma once

#include "ads/ad_enums.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"

#include <optional>
#include <string>

class AssignAdIds_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "AssignAdIds_TK";
    static void describe(engine::ClassBuilder<AssignAdIds_TK>& c);
    // Its start step loads what the adapters' start steps read.
    static constexpr int start_order = -100;
    static constexpr double refresh_delay_seconds = 3.0;

    bool TestingInEditor = false;
    engine::ObjectRef adCaller; // the object of the AdsCaller_TK that CallInterstitialAd fires
    std::string admobBanner;
    std::string admobInterstial;
    std::string admobRewarded;
    platform::ads::AdPosition adsPosition = platform::ads::AdPosition::Top;
    BannerType bannerType = BannerType::Simple_Banner;
    ShowBannerEnum showBanner = ShowBannerEnum::showBanner;
    bool CB_Promotion = false;
    std::string unityId;
    std::string LovinID;
    std::string moreGames;
    std::string privacypolicy;
    std::string rates_us;
    std::string nativeAdsLink;
    std::string loadingScreenLink;
    std::string gifAdsDropboxLink;
    std::string textToShare;
    int pause_ads_sequence = 0;
    int menu_ads_sequence = 0;
    int gameEnd_ads_sequence = 0;
    int selection_ads_sequence = 0;
    int rewarded_ads_sequence = 0;

    // Class-wide values.
    static AssignAdIds_TK* instance(engine::Application& app);
    // The configuration, or a MissingReference when none has started in this run.
    static AssignAdIds_TK& required_instance(engine::Application& app);
    static int& adsCounter(engine::Application& app);
    static std::string& _lovinid(engine::Application& app);

    void start() override;

    engine::Routine<> CallForUpdateAdIds();
    void UpdateAdIds();

    void ShowBanner();
    void HideBanner();
    void DestoryBanner();
    void RequestBanner();
    void CallInterstitialAd();

private:
    // The scene's values of the fields that the saved layer replaces at start: a refresh
    // falls back to these, not to what an earlier refresh saved.
    struct DesignerValues {
        std::string admobBanner;
        std::string admobInterstial;
        std::string admobRewarded;
        ShowBannerEnum showBanner = ShowBannerEnum::showBanner;
        BannerType bannerType = BannerType::Simple_Banner;
    };
    DesignerValues current_values() const;

    void load_saved_layer();
    void publish_front_end_values();

    std::optional<DesignerValues> designer_;
};

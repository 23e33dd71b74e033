// The AdMob adapter: creates the banner, the interstitial and the rewarded video with the
// configuration's ids, answers whether each is loaded, reloads after use, and turns the
// rewarded video's outcome into a message to the object that asked for it.
#pragma once

#include "engine/object.hpp"
#include "platform/ads/ad_networks.hpp"

#include <memory>
#include <string>

class IntitializeAdmobAds_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "IntitializeAdmobAds_TK";
    static void describe(engine::ClassBuilder<IntitializeAdmobAds_TK>& c);

    // Class-wide values; they outlive the scene that holds the adapter.
    static std::shared_ptr<platform::ads::AdmobBannerView>& bannerView(engine::Application& app);
    static std::shared_ptr<platform::ads::AdmobInterstitial>& interstitial(engine::Application& app);
    static platform::ads::AdmobRewardedVideo*& rewardBasedVideo(engine::Application& app);
    // Set once a start step has completed; nullptr until then or once its object is gone.
    static IntitializeAdmobAds_TK* _instance(engine::Application& app);
    static IntitializeAdmobAds_TK& required_instance(engine::Application& app);

    void start() override;

    void CallRewardBasedVideo();
    void LoadRewardBasedVideo();
    void ShowRewardedAds();
    bool HasRewardedAvaiable();
    void RequestAdmobInterstitial();
    void LoadInterstitialAd();
    void ShowAdmobInterstialAd();
    bool HasAdmobInterstialAvaible();
    void RequestBanner();
    void DestoryBanner();
    void HideBanner();
    void ShowBanner();

    // The SDK's events reach these after the adapter's scene may be gone, so they act on
    // the application and the class-wide values only.
    static void HandleOnAdLoaded(engine::Application& app);
    static void HandleOnAdFailedToLoad(engine::Application& app, const std::string& message);
    static void HandleOnAdOpened(engine::Application& app);
    static void HandleOnAdClosed(engine::Application& app);
    static void HandleOnAdLeavingApplication(engine::Application& app);
    static void HandleOnAdLoadedIntersital(engine::Application& app);
    static void HandleOnAdFailedToLoadIntersital(engine::Application& app, const std::string& message);
    static void HandleOnAdOpenedIntersital(engine::Application& app);
    static void HandleOnAdClosedIntersital(engine::Application& app);
    static void HandleOnAdLeavingApplicationIntersital(engine::Application& app);
    static void HandleRewardBasedVideoLoaded(engine::Application& app);
    static void HandleRewardBasedVideoFailedToLoad(engine::Application& app, const std::string& message);
    static void HandleRewardBasedVideoOpened(engine::Application& app);
    static void HandleRewardBasedVideoStarted(engine::Application& app);
    static void HandleRewardBasedVideoClosed(engine::Application& app);
    static void HandleRewardBasedVideoRewarded(engine::Application& app, const platform::ads::Reward& reward);
    static void HandleRewardBasedVideoLeftApplication(engine::Application& app);
};

// A reward amount as the game's log has always written it: the shortest text that reads
// back as the same number ("10", "2.5").
std::string reward_amount_text(double amount);

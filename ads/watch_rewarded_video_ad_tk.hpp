// The rewarded-video caller: checks the gates and the connection, walks the network order
// of the rewarded sequence, and answers the object that asked with "VideoWatches" or
// "RewardedVideoFailed".
#pragma once

#include "engine/object.hpp"
#include "platform/ads/ad_networks.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Ping;
}

class WatchRewardedVideoAd_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "WatchRewardedVideoAd_TK";
    static void describe(engine::ClassBuilder<WatchRewardedVideoAd_TK>& c);

    // Class-wide values. The callback object is the last tapped rewarded-video button's
    // object; it reads empty once that object is destroyed, so late answers go nowhere.
    static engine::ObjectRef& callBackObject(engine::Application& app);
    static WatchRewardedVideoAd_TK* instance(engine::Application& app);
    static WatchRewardedVideoAd_TK& required_instance(engine::Application& app);

    int rewardedAdsSequence = 0;

    void start() override;

    void CallRewardedAd();
    void InternetResponce(bool resp, std::shared_ptr<platform::Ping> p);
    void CallToRewardedAd();
    void CallRewardedAdPerAdmobe();
    void CallRewardedAdUnity();
    void CallRewardedAdPerLovin();
    void CallRewardedAdIronSource();
    // Unity Ads' answer after a rewarded show; it acts on class-wide values only, because
    // the answer may come after this caller's scene is gone.
    static void AdCallbackhanler(engine::Application& app, platform::ads::ShowResult result);

private:
    void decide(std::string_view step, std::string detail = {});
    template <class Order> void run_order(Order&& order);
    void nothing_left();
    bool admob_loaded_else_request();
    bool unity_ready();
    bool applovin_ready_else_request();
    void show_admob();
    void show_unity();
    void show_applovin();
};

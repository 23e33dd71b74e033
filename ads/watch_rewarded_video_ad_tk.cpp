// The rewarded-video caller and the network orders of the rewarded sequence.
#include "ads/watch_rewarded_video_ad_tk.hpp"

#include "ads/ad_decisions.hpp"
#include "ads/assign_ad_ids_tk.hpp"
#include "ads/check_internet_connectivity_tk.hpp"
#include "ads/intitialize_admob_ads_tk.hpp"
#include "ads/live_slot.hpp"
#include "ads/network_access.hpp"
#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "game/store_keys.hpp"
#include "kit/guard.hpp"
#include "platform/ads/ad_timeline.hpp"
#include "platform/device_network.hpp"
#include "platform/remote_settings.hpp"
#include "platform/toast.hpp"

namespace {

using platform::ads::AdNetwork;
namespace decision = ads::decision;

// Takes a request through the settings and reachability gates, then an asynchronous ping, then the
// stored network order, until one network shows a video or none is left. The button must set the
// callback object first, because the outcome is sent to it by name. That object and the live
// caller are kept per application rather than in the component, so an answer can arrive after the
// scene has gone. Steps and results are logged under this placement name.
inline constexpr std::string_view rewarded = "Rewarded";

struct RewardedClassWide {
    engine::ObjectRef callBackObject;
    ads::LiveSlot<WatchRewardedVideoAd_TK> instance;
};

RewardedClassWide& shared(engine::Application& app) { return app.class_wide<RewardedClassWide>(); }

// Text for the log only; it must be kept in step with the switch in CallToRewardedAd and with the
// order methods.
std::string order_of(int sequence) {
    switch (sequence) {
    case 0:
        return "AdMob first";
    case 1:
        return "Unity Ads first";
    case 2:
        return "AppLovin first";
    case 3:
        return "CallRewardedAdIronSource: Unity Ads, AdMob, AppLovin";
    default:
        return "no network";
    }
}

// The returned scope works by its lifetime, so callers hold it in a local until they return.
platform::ads::AdTimeline::PlacementScope rewarded_scope(engine::Application& app) {
    return platform::ads::AdTimeline::PlacementScope(platform::ads::ad_timeline(app), std::string(rewarded));
}

} // namespace

void WatchRewardedVideoAd_TK::describe(engine::ClassBuilder<WatchRewardedVideoAd_TK>& c) {
    c.field("rewardedAdsSequence", &WatchRewardedVideoAd_TK::rewardedAdsSequence);
    c.operation("CallRewardedAd", &WatchRewardedVideoAd_TK::CallRewardedAd)
        .operation("CallToRewardedAd", &WatchRewardedVideoAd_TK::CallToRewardedAd)
        .operation("CallRewardedAdPerAdmobe", &WatchRewardedVideoAd_TK::CallRewardedAdPerAdmobe)
        .operation("CallRewardedAdUnity", &WatchRewardedVideoAd_TK::CallRewardedAdUnity)
        .operation("CallRewardedAdPerLovin", &WatchRewardedVideoAd_TK::CallRewardedAdPerLovin)
        .operation("CallRewardedAdIronSource", &WatchRewardedVideoAd_TK::CallRewardedAdIronSource);
}

engine::ObjectRef& WatchRewardedVideoAd_TK::callBackObject(engine::Application& app) { return shared(app).callBackObject; }

WatchRewardedVideoAd_TK* WatchRewardedVideoAd_TK::instance(engine::Application& app) { return shared(app).instance.get(); }

WatchRewardedVideoAd_TK& WatchRewardedVideoAd_TK::required_instance(engine::Application& app) {
    return shared(app).instance.required("instance");
}

// The latest caller to start replaces an earlier one, and the slot reads empty once its object is
// destroyed.
void WatchRewardedVideoAd_TK::start() { shared(app()).instance.set(*this); }

void WatchRewardedVideoAd_TK::decide(std::string_view step, std::string detail) { ads::decide(app(), rewarded, step, std::move(detail)); }

void WatchRewardedVideoAd_TK::CallRewardedAd() {
    ads::guarded_decision(app(), rewarded, [&] {
        decide(decision::fired, "CallRewardedAd");
        // Stops only when showAds is off and TestingInEditor is false too. The default of false
        // makes an absent setting count as off. With showAds on, the second test is not evaluated,
        // so AssignAdIds_TK need not be live for this line.
        if (!platform::remote_settings(app()).GetBool("showAds", false) && !AssignAdIds_TK::required_instance(app()).TestingInEditor) {
            platform::show_toast(app(), "Sorry,No Video Ad Available.");
            decide(decision::skipped, "showAds off");
            return;
        }
        if (!platform::device_network(app()).reachable()) {
            platform::show_toast(app(), "Sorry,No Internet Connection");
            decide(decision::skipped, "not reachable");
            return;
        }
        // The busy flag is read before the new call, so the log tells what this tap found. The
        // call below is made in either case.
        CheckInternetConnectivity_TK& check = CheckInternetConnectivity_TK::required_instance(app());
        if (check.busy) {
            decide(decision::ping_dropped, "a check was already running");
            decide(decision::nothing_shown);
        } else {
            decide(decision::ping_requested);
        }
        engine::Application* a = &app();
        // The answer may come after this component is destroyed, so self is tested before anything
        // touches this. The application pointer is captured separately because app() would need
        // the live component.
        check.CheckInternetConnection([a, self = object().ref(), this](bool resp, std::shared_ptr<platform::Ping> p) {
            if (!self) {
                ads::decide(*a, rewarded, decision::nothing_shown, "the rewarded-video caller was gone when the ping answered");
                return;
            }
            ads::noting_failure(*a, rewarded, [&] { InternetResponce(resp, p); });
        });
    });
}

void WatchRewardedVideoAd_TK::InternetResponce(bool resp, std::shared_ptr<platform::Ping> p) {
    const auto scope = rewarded_scope(app());
    // The check object may be gone by now; the log then gets a timeout of 0 instead of the step
    // failing.
    const CheckInternetConnectivity_TK* check = CheckInternetConnectivity_TK::_instance(app());
    decide(resp ? decision::ping_answered : decision::ping_slow,
           ads::describe_ping(p.get(), resp, check ? check->timeOut : 0.0f, CheckInternetConnectivity_TK::too_slow_ms));
    if (resp) {
        CallToRewardedAd();
        return;
    }
    platform::show_toast(app(), "Sorry, Internet Seems to be slow.");
    IntitializeAdmobAds_TK& admob = IntitializeAdmobAds_TK::required_instance(app());
    if (admob.HasRewardedAvaiable()) {
        decide("AdMob video loaded");
        show_admob();
        return;
    }
    // The load serves a later tap: this request ends here without waiting for it and without
    // trying Unity Ads or AppLovin.
    admob.LoadRewardBasedVideo();
    decide("AdMob video not loaded", "load requested");
    decide(decision::nothing_shown, "after a slow ping only a loaded AdMob video may play");
}

void WatchRewardedVideoAd_TK::CallToRewardedAd() {
    const auto scope = rewarded_scope(app());
    // Read again on every request, with the AssignAdIds_TK value as the fallback, so whatever the
    // field held before is overwritten and has no effect on the order.
    rewardedAdsSequence =
        store_keys::rewarded_ads_sequence.get(app().store(), AssignAdIds_TK::required_instance(app()).rewarded_ads_sequence);
    decide("sequence " + std::to_string(rewardedAdsSequence), order_of(rewardedAdsSequence));
    switch (rewardedAdsSequence) {
    case 0:
        CallRewardedAdPerAdmobe();
        return;
    case 1:
        CallRewardedAdUnity();
        return;
    case 2:
        CallRewardedAdPerLovin();
        return;
    case 3:
        CallRewardedAdIronSource();
        return;
    default:
        decide(decision::nothing_shown, "the sequence names no network");
    }
}

// Shared frame for the order methods. Reachability is tested again because time has passed since
// the tap, and because these methods are also registered as operations that can be called without
// CallRewardedAd.
template <class Order> void WatchRewardedVideoAd_TK::run_order(Order&& order) {
    const auto scope = rewarded_scope(app());
    ads::guarded_decision(app(), rewarded, [&] {
        if (!platform::device_network(app()).reachable()) {
            platform::show_toast(app(), "Sorry,No Internet Connection");
            decide(decision::nothing_shown, "not reachable");
            return;
        }
        order();
    });
}

void WatchRewardedVideoAd_TK::CallRewardedAdPerAdmobe() {
    run_order([&] {
        // The first network with a video ends the walk. If AdMob has none and Unity Ads is ready,
        // AdMob is asked to load, Unity Ads plays, and AppLovin is neither tested nor asked to
        // load.
        if (admob_loaded_else_request()) return show_admob();
        if (unity_ready()) return show_unity();
        if (applovin_ready_else_request()) return show_applovin();
        nothing_left();
    });
}

void WatchRewardedVideoAd_TK::CallRewardedAdUnity() {
    run_order([&] {
        if (unity_ready()) return show_unity();
        if (admob_loaded_else_request()) return show_admob();
        if (applovin_ready_else_request()) return show_applovin();
        nothing_left();
    });
}

void WatchRewardedVideoAd_TK::CallRewardedAdPerLovin() {
    run_order([&] {
        if (applovin_ready_else_request()) return show_applovin();
        if (unity_ready()) return show_unity();
        if (admob_loaded_else_request()) return show_admob();
        nothing_left();
    });
}

// Sequence 3 has no network code of its own and behaves exactly like sequence 1.
void WatchRewardedVideoAd_TK::CallRewardedAdIronSource() { CallRewardedAdUnity(); }

void WatchRewardedVideoAd_TK::nothing_left() {
    // The message needs a live callback object; the toast and the log entry follow even without
    // one.
    if (engine::Object* target = callBackObject(app()).get()) app().world().send_message(*target, "RewardedVideoFailed");
    platform::show_toast(app(), "Sorry,No Video Available");
    decide(decision::nothing_shown, "no network had a video");
}

// More than a test: a false answer has also started a load, so call it only where that is wanted.
// It never waits for the load to finish.
bool WatchRewardedVideoAd_TK::admob_loaded_else_request() {
    IntitializeAdmobAds_TK& admob = IntitializeAdmobAds_TK::required_instance(app());
    if (admob.HasRewardedAvaiable()) {
        decide("AdMob video loaded");
        return true;
    }
    admob.LoadRewardBasedVideo();
    decide("AdMob video not loaded", "load requested");
    return false;
}

// Unlike the other two checks, this one only asks and starts no load.
bool WatchRewardedVideoAd_TK::unity_ready() {
    const bool ready = ads::unity(app()).is_ready(platform::ads::unity_rewarded_placement);
    decide(ready ? "Unity Ads video ready" : "Unity Ads video not ready");
    return ready;
}

bool WatchRewardedVideoAd_TK::applovin_ready_else_request() {
    platform::ads::AppLovin& lovin = ads::applovin(app());
    if (lovin.is_rewarded_interstitial_ready()) {
        decide("AppLovin video ready");
        return true;
    }
    lovin.load_rewarded_interstitial();
    decide("AppLovin video not ready", "load requested");
    return false;
}

void WatchRewardedVideoAd_TK::show_admob() {
    // Logged as shown only after the call returns, so a missing adapter throws before the entry is
    // written.
    IntitializeAdmobAds_TK::required_instance(app()).ShowRewardedAds();
    decide(decision::shown, std::string(platform::ads::to_string(AdNetwork::admob)));
}

void WatchRewardedVideoAd_TK::show_unity() {
    engine::Application* a = &app();
    // Captures the application and not this, since the static handler needs nothing from the
    // component.
    ads::unity(*a).show(platform::ads::unity_rewarded_placement, [a](platform::ads::ShowResult result) { AdCallbackhanler(*a, result); });
    decide(decision::shown, std::string(platform::ads::to_string(AdNetwork::unity)));
}

void WatchRewardedVideoAd_TK::show_applovin() {
    // No result handler is passed here, so AppLovin's outcome does not reach AdCallbackhanler.
    ads::applovin(app()).show_rewarded_interstitial();
    decide(decision::shown, std::string(platform::ads::to_string(AdNetwork::applovin)));
}

// Failed and Finished send without testing the callback object first: with none the send
// fails inside the guard and is reported.
void WatchRewardedVideoAd_TK::AdCallbackhanler(engine::Application& app, platform::ads::ShowResult result) {
    kit::guarded([&] {
        // Looked up when the answer arrives, not when the video began, so the button tapped last
        // receives the message.
        engine::ObjectRef& target = callBackObject(app);
        switch (result) {
        case platform::ads::ShowResult::Failed:
            app.world().send_message(*target, "RewardedVideoFailed");
            platform::show_toast(app, "Rewarded Ad Failed");
            break;
        // A skipped video sends neither message, so the button gets no answer and no reward.
        case platform::ads::ShowResult::Skipped:
            app.log().info("Ad Skipped");
            break;
        case platform::ads::ShowResult::Finished:
            app.log().info("Ad Finished. Rewarding player...");
            app.world().send_message(*target, "VideoWatches");
            break;
        }
    });
}

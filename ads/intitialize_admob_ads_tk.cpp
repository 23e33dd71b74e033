// The AdMob adapter.
#include "ads/intitialize_admob_ads_tk.hpp"

#include "ads/assign_ad_ids_tk.hpp"
#include "ads/live_slot.hpp"
#include "ads/network_access.hpp"
#include "ads/watch_rewarded_video_ad_tk.hpp"
#include "engine/application.hpp"
#include "kit/guard.hpp"
#include "platform/remote_settings.hpp"
#include "platform/toast.hpp"

#include <charconv>

namespace {

using platform::ads::AdRequest;

// Loads and shows AdMob banners, interstitials and rewarded videos, and passes the video's outcome
// to the object that asked for it. The ads live in this one class-wide record, not in the
// component, so the static event handlers reach them through the application alone. start()
// requests the ads with ids from the configuration; after that, a closed interstitial and a
// granted reward each trigger the next load. Showing or loading an ad before its slot is filled
// raises a MissingReference.
struct AdmobClassWide {
    std::shared_ptr<platform::ads::AdmobBannerView> bannerView;
    std::shared_ptr<platform::ads::AdmobInterstitial> interstitial;
    platform::ads::AdmobRewardedVideo* rewardBasedVideo = nullptr;
    ads::LiveSlot<IntitializeAdmobAds_TK> instance;
};

AdmobClassWide& shared(engine::Application& app) { return app.class_wide<AdmobClassWide>(); }

// Turns an empty slot into a MissingReference that names the field, so the calls below need no
// null checks of their own.
template <class T> T& required(T* value, std::string_view name) {
    if (!value) throw engine::MissingReference("IntitializeAdmobAds_TK." + std::string(name) + " is not set yet");
    return *value;
}

// Reads the ad id from the configuration at each load, so an id changed since the last load is
// used by the next one.
void load_rewarded_video(engine::Application& app) {
    required(shared(app).rewardBasedVideo, "rewardBasedVideo").load(AdRequest{}, AssignAdIds_TK::required_instance(app).admobRewarded);
}

// Reloads the existing interstitial object, so its event subscriptions and its original ad id stay
// in use. A changed id takes effect only through RequestAdmobInterstitial().
void load_interstitial(engine::Application& app) { required(shared(app).interstitial.get(), "interstitial").load(AdRequest{}); }

// Does nothing when no object is registered for the callback or it no longer resolves. The message
// text must match an operation of the receiver.
void send_to_callback_object(engine::Application& app, std::string_view message) {
    if (engine::Object* target = WatchRewardedVideoAd_TK::callBackObject(app).get()) app.world().send_message(*target, message);
}

} // namespace

std::string reward_amount_text(double amount) {
    char text[64];
    // Gives the shortest text that reads back as the same number, so 10.0 becomes "10" and 0.5
    // stays "0.5"; 64 characters are ample for that. No terminating zero is written, hence the
    // string is built from the start and end pointers.
    const auto written = std::to_chars(text, text + sizeof text, amount);
    return std::string(text, written.ptr);
}

void IntitializeAdmobAds_TK::describe(engine::ClassBuilder<IntitializeAdmobAds_TK>& c) {
    c.operation("CallRewardBasedVideo", &IntitializeAdmobAds_TK::CallRewardBasedVideo)
        .operation("LoadRewardBasedVideo", &IntitializeAdmobAds_TK::LoadRewardBasedVideo)
        .operation("ShowRewardedAds", &IntitializeAdmobAds_TK::ShowRewardedAds)
        .operation("RequestAdmobInterstitial", &IntitializeAdmobAds_TK::RequestAdmobInterstitial)
        .operation("LoadInterstitialAd", &IntitializeAdmobAds_TK::LoadInterstitialAd)
        .operation("ShowAdmobInterstialAd", &IntitializeAdmobAds_TK::ShowAdmobInterstialAd)
        .operation("RequestBanner", &IntitializeAdmobAds_TK::RequestBanner)
        .operation("DestoryBanner", &IntitializeAdmobAds_TK::DestoryBanner)
        .operation("HideBanner", &IntitializeAdmobAds_TK::HideBanner)
        .operation("ShowBanner", &IntitializeAdmobAds_TK::ShowBanner);
}

// Returns the slot itself by reference, so a caller can replace the shared banner as well as read
// it.
std::shared_ptr<platform::ads::AdmobBannerView>& IntitializeAdmobAds_TK::bannerView(engine::Application& app) {
    return shared(app).bannerView;
}

std::shared_ptr<platform::ads::AdmobInterstitial>& IntitializeAdmobAds_TK::interstitial(engine::Application& app) {
    return shared(app).interstitial;
}

// A reference to a plain pointer: AdMob hands out the video by reference, and this class does not
// own it.
platform::ads::AdmobRewardedVideo*& IntitializeAdmobAds_TK::rewardBasedVideo(engine::Application& app) {
    return shared(app).rewardBasedVideo;
}

// Gives nullptr until start() has filled the slot; required_instance() is the variant for callers
// that cannot go on without it.
IntitializeAdmobAds_TK* IntitializeAdmobAds_TK::_instance(engine::Application& app) { return shared(app).instance.get(); }

IntitializeAdmobAds_TK& IntitializeAdmobAds_TK::required_instance(engine::Application& app) {
    return shared(app).instance.required("_instance");
}

void IntitializeAdmobAds_TK::start() {
    kit::guarded([&] {
        CallRewardBasedVideo();
        // The banner needs both the configuration's setting and the remote "showAds" flag. The
        // flag's default is false, so without a remote value no banner is requested at start.
        if (AssignAdIds_TK::required_instance(app()).showBanner == ShowBannerEnum::showBanner &&
            platform::remote_settings(app()).GetBool("showAds", false))
            RequestBanner();
        RequestAdmobInterstitial();
        // Set last, after the requests above, and without looking at what the slot held, so the
        // adapter that started latest is the one returned.
        shared(app()).instance.set(*this);
    });
}

// ---- rewarded video ----

void IntitializeAdmobAds_TK::CallRewardBasedVideo() {
    kit::guarded([&] {
        // The handlers capture the application pointer instead of this component, because they are
        // static and work on the class-wide record.
        engine::Application* a = &app();
        platform::ads::AdmobRewardedVideo& video = ads::admob(*a).rewarded_video();
        // Stored before the load below, so a handler that runs during the load already finds the
        // video.
        shared(*a).rewardBasedVideo = &video;
        video.loaded.add(this, [a] { HandleRewardBasedVideoLoaded(*a); });
        video.failed_to_load.add(this, [a](const std::string& message) { HandleRewardBasedVideoFailedToLoad(*a, message); });
        video.opening.add(this, [a] { HandleRewardBasedVideoOpened(*a); });
        video.started.add(this, [a] { HandleRewardBasedVideoStarted(*a); });
        video.rewarded.add(this, [a](const platform::ads::Reward& reward) { HandleRewardBasedVideoRewarded(*a, reward); });
        video.closed.add(this, [a] { HandleRewardBasedVideoClosed(*a); });
        video.left_application.add(this, [a] { HandleRewardBasedVideoLeftApplication(*a); });
        // Comes after the subscriptions, so the outcome of this first load is not missed.
        video.load(AdRequest{}, AssignAdIds_TK::required_instance(*a).admobRewarded);
    });
}

void IntitializeAdmobAds_TK::LoadRewardBasedVideo() {
    kit::guarded([&] { load_rewarded_video(app()); });
}

// Does not check that a video is loaded; HasRewardedAvaiable() answers that question beforehand.
void IntitializeAdmobAds_TK::ShowRewardedAds() { required(shared(app()).rewardBasedVideo, "rewardBasedVideo").show(); }

bool IntitializeAdmobAds_TK::HasRewardedAvaiable() { return required(shared(app()).rewardBasedVideo, "rewardBasedVideo").is_loaded(); }

// ---- interstitial ----

void IntitializeAdmobAds_TK::RequestAdmobInterstitial() {
    // Read outside the guarded block, so a missing configuration is thrown to the caller from
    // here.
    const std::string unit_id = AssignAdIds_TK::required_instance(app()).admobInterstial;
    kit::guarded([&] {
        engine::Application* a = &app();
        std::shared_ptr<platform::ads::AdmobInterstitial> created = ads::admob(*a).create_interstitial(unit_id);
        // Replaces the shared interstitial and releases this record's hold on the previous one.
        // The local pointer keeps the new one alive for the rest of the block.
        shared(*a).interstitial = created;
        created->loaded.add(this, [a] { HandleOnAdLoadedIntersital(*a); });
        created->failed_to_load.add(this, [a](const std::string& message) { HandleOnAdFailedToLoadIntersital(*a, message); });
        created->opening.add(this, [a] { HandleOnAdOpenedIntersital(*a); });
        created->closed.add(this, [a] { HandleOnAdClosedIntersital(*a); });
        created->leaving_application.add(this, [a] { HandleOnAdLeavingApplicationIntersital(*a); });
        // Must follow the subscriptions: the closed handler is what keeps later interstitials
        // coming.
        created->load(AdRequest{});
    });
}

void IntitializeAdmobAds_TK::LoadInterstitialAd() { load_interstitial(app()); }

void IntitializeAdmobAds_TK::ShowAdmobInterstialAd() { required(shared(app()).interstitial.get(), "interstitial").show(); }

// Asking has a side effect: if nothing is loaded, it requests a load and answers false, so a later
// call can succeed.
bool IntitializeAdmobAds_TK::HasAdmobInterstialAvaible() {
    if (required(shared(app()).interstitial.get(), "interstitial").is_loaded()) return true;
    LoadInterstitialAd();
    return false;
}

// ---- banner ----

void IntitializeAdmobAds_TK::RequestBanner() {
    kit::guarded([&] {
        engine::Application* a = &app();
        const AssignAdIds_TK& config = AssignAdIds_TK::required_instance(*a);
        // Only Simple_Banner gets the standard size; a banner type with another value gets the
        // smart size.
        const auto size =
            config.bannerType == BannerType::Simple_Banner ? platform::ads::BannerSize::standard : platform::ads::BannerSize::smart;
        std::shared_ptr<platform::ads::AdmobBannerView> view = ads::admob(*a).create_banner(config.admobBanner, size, config.adsPosition);
        // From here on, the hide, show and destroy operations act on this view, whichever banner
        // was there before.
        shared(*a).bannerView = view;
        view->loaded.add(this, [a] { HandleOnAdLoaded(*a); });
        view->failed_to_load.add(this, [a](const std::string& message) { HandleOnAdFailedToLoad(*a, message); });
        view->opening.add(this, [a] { HandleOnAdOpened(*a); });
        view->closed.add(this, [a] { HandleOnAdClosed(*a); });
        view->leaving_application.add(this, [a] { HandleOnAdLeavingApplication(*a); });
        view->load(AdRequest{});
        // Shown right after the load is requested, without waiting for the loaded event, whose
        // handler only logs.
        view->show();
    });
}

void IntitializeAdmobAds_TK::DestoryBanner() {
    // With no banner requested yet the slot is empty, and required() throws instead of reaching
    // destroy().
    kit::guarded([&] { required(shared(app()).bannerView.get(), "bannerView").destroy(); });
}

// Runs without the guarded block that ShowBanner() and DestoryBanner() use, so the exception for
// an empty slot goes to the caller.
void IntitializeAdmobAds_TK::HideBanner() { required(shared(app()).bannerView.get(), "bannerView").hide(); }

void IntitializeAdmobAds_TK::ShowBanner() {
    kit::guarded([&] { required(shared(app()).bannerView.get(), "bannerView").show(); });
}

// ---- event handlers ----

void IntitializeAdmobAds_TK::HandleOnAdLoaded(engine::Application& app) { app.log().info("HandleAdLoaded event received"); }

// Logs the network's message and requests nothing, so a failed banner is not asked for again from
// here.
void IntitializeAdmobAds_TK::HandleOnAdFailedToLoad(engine::Application& app, const std::string& message) {
    app.log().info("HandleFailedToReceiveAd event received with message: " + message);
}

void IntitializeAdmobAds_TK::HandleOnAdOpened(engine::Application& app) { app.log().info("HandleAdOpened event received"); }

void IntitializeAdmobAds_TK::HandleOnAdClosed(engine::Application& app) { app.log().info("HandleAdClosed event received"); }

void IntitializeAdmobAds_TK::HandleOnAdLeavingApplication(engine::Application& app) {
    app.log().info("HandleAdLeavingApplication event received");
}

void IntitializeAdmobAds_TK::HandleOnAdLoadedIntersital(engine::Application& app) { app.log().info("HandleAdLoaded event received"); }

// No reload here: a network without fill would be asked again at once, forever.
void IntitializeAdmobAds_TK::HandleOnAdFailedToLoadIntersital(engine::Application& app, const std::string& message) {
    app.log().info("HandleFailedToReceiveAd event received with message: " + message);
}

void IntitializeAdmobAds_TK::HandleOnAdOpenedIntersital(engine::Application& app) { app.log().info("HandleAdOpened event received"); }

void IntitializeAdmobAds_TK::HandleOnAdClosedIntersital(engine::Application& app) {
    // Loads the next interstitial as soon as this one closes, so that one can be ready for the
    // next trigger. The load comes before the log line; if the slot were empty, the exception
    // would skip that line.
    load_interstitial(app);
    app.log().info("HandleAdClosed event received");
}

void IntitializeAdmobAds_TK::HandleOnAdLeavingApplicationIntersital(engine::Application& app) {
    app.log().info("HandleAdLeavingApplication event received");
}

void IntitializeAdmobAds_TK::HandleRewardBasedVideoLoaded(engine::Application& app) {
    app.log().info("HandleRewardBasedVideoLoaded event received");
}

// Reported to whoever asked last, even when no one asked for this load (the one at start).
void IntitializeAdmobAds_TK::HandleRewardBasedVideoFailedToLoad(engine::Application& app, const std::string& message) {
    kit::guarded([&] {
        // The receiver is told first, then the player sees the toast. A
        // DestroyableRewardedAdCaller_TK answers this message with a toast of its own.
        send_to_callback_object(app, "RewardedVideoFailed");
        platform::show_toast(app, "Rewarded Ad Failed");
        app.log().info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
    });
}

void IntitializeAdmobAds_TK::HandleRewardBasedVideoOpened(engine::Application& app) {
    app.log().info("HandleRewardBasedVideoOpened event received");
}

void IntitializeAdmobAds_TK::HandleRewardBasedVideoStarted(engine::Application& app) {
    app.log().info("HandleRewardBasedVideoStarted event received");
}

// Closing neither rewards nor reloads; both hang on the rewarded event, so a video closed early
// gives nothing.
void IntitializeAdmobAds_TK::HandleRewardBasedVideoClosed(engine::Application& app) {
    app.log().info("HandleRewardBasedVideoClosed event received");
}

void IntitializeAdmobAds_TK::HandleRewardBasedVideoRewarded(engine::Application& app, const platform::ads::Reward& reward) {
    kit::guarded([&] {
        // The amount and type of the reward are not passed on; the receiver decides what one
        // watched video is worth.
        send_to_callback_object(app, "VideoWatches");
        // An amount of 10 and the type coins end the line with "received for 10 coins".
        app.log().info("HandleRewardBasedVideoRewarded event received for " + reward_amount_text(reward.amount) + " " + reward.type);
        // The reload comes after the reward message and in a guarded block of its own, as it can
        // throw when the configuration or the video is not set.
        kit::guarded([&] { load_rewarded_video(app); });
    });
}

void IntitializeAdmobAds_TK::HandleRewardBasedVideoLeftApplication(engine::Application& app) {
    app.log().info("HandleRewardBasedVideoLeftApplication event received");
}

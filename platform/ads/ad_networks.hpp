// The four ad networks as the game's adapters see them: AdMob (banner, interstitial, the
// rewarded video), Unity Ads, AppLovin and Chartboost. A binding to a real SDK on the phone
// implements these; the desktop build and the tests run the simulators of
// simulated_ad_networks.hpp. Every event reaches its handlers on the main thread, from the
// application's frame, never from inside the call that caused it.
#pragma once

#include "platform/ads/signal.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Application;
}

namespace platform::ads {

enum class AdNetwork { admob, unity, applovin, chartboost };
std::string_view to_string(AdNetwork network); // "AdMob", "Unity Ads", "AppLovin", "Chartboost"

// ---- AdMob ----

// AdMob's own banner positions, numbered as AdMob numbers them.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
enum class BannerSize { standard, smart }; // 320 x 50, or the full width of the screen

// An AdMob request; this game sends every request empty.
struct AdRequest {};

struct Reward {
    double amount = 0;
    std::string type;
};

class AdmobBannerView {
public:
    virtual ~AdmobBannerView() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;

    virtual const std::string& unit_id() const = 0;
    virtual BannerSize size() const = 0;
    virtual AdPosition position() const = 0;
    virtual bool visible() const = 0;
    virtual bool destroyed() const = 0;

    Signal<> loaded;
    Signal<std::string> failed_to_load; // the SDK's message
    Signal<> opening;
    Signal<> closed;
    Signal<> leaving_application;
};

class AdmobInterstitial {
public:
    virtual ~AdmobInterstitial() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool is_loaded() const = 0;
    // Shows the loaded ad; an ad that is not loaded shows nothing.
    virtual void show() = 0;
    virtual const std::string& unit_id() const = 0;

    Signal<> loaded;
    Signal<std::string> failed_to_load;
    Signal<> opening;
    Signal<> closed;
    Signal<> leaving_application;
};

// The SDK's single rewarded-video object.
class AdmobRewardedVideo {
public:
    virtual ~AdmobRewardedVideo() = default;
    virtual void load(const AdRequest& request, const std::string& unit_id) = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;

    Signal<> loaded;
    Signal<std::string> failed_to_load;
    Signal<> opening;
    Signal<> started;
    Signal<Reward> rewarded;
    Signal<> closed;
    Signal<> left_application;
};

class Admob {
public:
    virtual ~Admob() = default;
    // A new view each call; the network keeps it until it is destroyed.
    virtual std::shared_ptr<AdmobBannerView> create_banner(const std::string& unit_id, BannerSize size, AdPosition position) = 0;
    virtual std::shared_ptr<AdmobInterstitial> create_interstitial(const std::string& unit_id) = 0;
    virtual AdmobRewardedVideo& rewarded_video() = 0;
};

// ---- Unity Ads ----

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
std::string_view to_string(ShowResult result);

inline constexpr std::string_view unity_rewarded_placement = "rewardedVideo";

class UnityAds {
public:
    virtual ~UnityAds() = default;
    virtual void initialize(const std::string& game_id) = 0;
    // An empty placement is the default one.
    virtual bool is_ready(std::string_view placement = {}) const = 0;
    // The result, when asked for, comes once the ad has closed (Failed at once when not ready).
    virtual void show(std::string_view placement = {}, std::function<void(ShowResult)> on_result = {}) = 0;
};

// ---- AppLovin ----

// AppLovin answers with event texts, delivered as the named message "onAppLovinEventReceived"
// (one text argument) to the scene object whose name was registered as the listener:
//   interstitial: "LOADEDINTER", "LOADINTERFAILED", "DISPLAYEDINTER", "HIDDENINTER"
//   rewarded interstitial: "LOADEDREWARDED", "LOADFAILED", "DISPLAYEDREWARDED",
//   "REWARDAPPROVEDINFO|<amount>|<currency>", "USERCLOSEDEARLY", "HIDDENREWARDED"
// With no object of that name in the scene the event is lost, as on the phone.
inline constexpr std::string_view applovin_event_operation = "onAppLovinEventReceived";

class AppLovin {
public:
    virtual ~AppLovin() = default;
    virtual void set_sdk_key(const std::string& key) = 0;
    virtual void initialize_sdk() = 0;
    virtual void set_listener_object(const std::string& object_name) = 0;
    // Every call uses the default zone.
    virtual void preload_interstitial() = 0;
    virtual bool has_preloaded_interstitial() const = 0;
    virtual void show_interstitial() = 0;
    virtual void load_rewarded_interstitial() = 0;
    virtual bool is_rewarded_interstitial_ready() const = 0;
    virtual void show_rewarded_interstitial() = 0;
};

// ---- Chartboost ----

inline constexpr std::string_view chartboost_main_menu_end = "MainMenuEnd";
inline constexpr std::string_view chartboost_default_location = "Default";

enum class CBImpressionError {
    Internal,
    InternetUnavailable,
    NetworkFailure,
    NoAdFound,
    SessionNotStarted,
    ImpressionAlreadyVisible,
    UserCancellation,
    InvalidLocation
};
enum class CBClickError { UriInvalid, UriUnrecognized, AgeGateFailure, Internal };
std::string_view to_string(CBImpressionError error); // the member's name, "NoAdFound"
std::string_view to_string(CBClickError error);

// The 26 events of the Chartboost SDK.
struct ChartboostEvents {
    Signal<std::string, CBImpressionError> didFailToLoadInterstitial;
    Signal<std::string> didDismissInterstitial;
    Signal<std::string> didCloseInterstitial;
    Signal<std::string> didClickInterstitial;
    Signal<std::string> didCacheInterstitial;
    Question<std::string> shouldDisplayInterstitial;
    Signal<std::string> didDisplayInterstitial;
    Signal<std::string, CBImpressionError> didFailToLoadMoreApps;
    Signal<std::string> didDismissMoreApps;
    Signal<std::string> didCloseMoreApps;
    Signal<std::string> didClickMoreApps;
    Signal<std::string> didCacheMoreApps;
    Question<std::string> shouldDisplayMoreApps;
    Signal<std::string> didDisplayMoreApps;
    Signal<std::string, CBClickError> didFailToRecordClick;
    Signal<std::string, CBImpressionError> didFailToLoadRewardedVideo;
    Signal<std::string> didDismissRewardedVideo;
    Signal<std::string> didCloseRewardedVideo;
    Signal<std::string> didClickRewardedVideo;
    Signal<std::string> didCacheRewardedVideo;
    Question<std::string> shouldDisplayRewardedVideo;
    Signal<std::string, int> didCompleteRewardedVideo;
    Signal<std::string> didDisplayRewardedVideo;
    Signal<std::string> didCacheInPlay;
    Signal<std::string, CBImpressionError> didFailToLoadInPlay;
    Signal<> didPauseClickForConfirmation;
};

class Chartboost {
public:
    virtual ~Chartboost() = default;
    virtual void cache_interstitial(std::string_view location) = 0;
    virtual bool has_interstitial(std::string_view location) const = 0;
    virtual void show_interstitial(std::string_view location) = 0;
    ChartboostEvents events;
};

// ---- the running application's networks ----

struct AdNetworks {
    Admob* admob = nullptr;
    UnityAds* unity = nullptr;
    AppLovin* applovin = nullptr;
    Chartboost* chartboost = nullptr;
};

// The running application's networks: the simulators (simulated_ad_networks(app)) unless a
// binding was put in with use_ad_networks.
const AdNetworks& ad_networks(engine::Application& app);
void use_ad_networks(engine::Application& app, AdNetworks networks);

} // namespace platform::ads

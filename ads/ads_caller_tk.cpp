// An interstitial placement and the network orders of the four sequences.
#include "ads/ads_caller_tk.hpp"

#include "ads/ad_decisions.hpp"
#include "ads/assign_ad_ids_tk.hpp"
#include "ads/check_internet_connectivity_tk.hpp"
#include "ads/intitialize_admob_ads_tk.hpp"
#include "ads/network_access.hpp"
#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "game/store_keys.hpp"
#include "platform/ads/ad_timeline.hpp"
#include "platform/device_network.hpp"
#include "platform/remote_settings.hpp"

#include <cstdio>
#include <map>

namespace {

using platform::ads::AdNetwork;
namespace decision = ads::decision;

// Decides whether an interstitial may show at a placement and which network shows it, writing the
// steps to the timeline. A full firing passes the showAds setting and the reachability test, then
// a connection check that answers through a callback, then the remote limits, then Chartboost if
// it is promoted, and last the network order of the sequence. The component holds just its
// designer fields, and its methods build a short-lived Placement that does the work. The show
// counts are class-wide state of the application. Operations that enter further down this path
// skip the checks that come before them.
inline constexpr std::string_view min_interval_key = "ads_min_interval_s";
inline constexpr std::string_view session_cap_key = "ads_session_cap";

// Interstitials shown in this run, for the remote limits.
struct InterstitialLimits {
    std::map<int, double> last_shown; // unscaled time, by placement
    // One count for all placements together, Chartboost included, since the show paths all end in
    // Placement::shown().
    int shown = 0;
};

// Only words for the timeline. The order really walked is written in admob_ad(), unity_ad(),
// lovin_ad() and iron_source_ad(), so a change there needs the same change here.
std::string order_of(int sequence) {
    switch (sequence) {
    case 0:
        return "AdMob first";
    case 1:
        return "Unity Ads first";
    case 2:
        return "AppLovin first";
    case 3:
        return "IronSourceAd: AdMob, Unity Ads, AppLovin";
    default:
        return "no network";
    }
}

std::string one_decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// One firing of a placement. It holds nothing of the caller but its placement, so a ping
// answer that comes after the caller's scene was unloaded still runs, as it always has.
class Placement {
public:
    Placement(engine::Application& app, Adspref type)
        : app_(app), type_(type), name_(placement_name(type)), scope_(platform::ads::ad_timeline(app), name_) {}

    const std::string& name() const { return name_; }
    void decide(std::string_view step, std::string detail = {}) const { ads::decide(app_, name_, step, std::move(detail)); }

    void check_connection() const {
        CheckInternetConnectivity_TK& check = CheckInternetConnectivity_TK::required_instance(app_);
        if (check.busy) {
            decide(decision::ping_dropped, "a check was already running");
            decide(decision::nothing_shown);
        } else {
            // Written before the request goes out, so the timeline has the request ahead of its
            // answer. The report needs that order: it parks the firing on the request and reopens
            // it on the answer.
            decide(decision::ping_requested);
        }
        // Captures the application and the placement type, not this object, which lives on the
        // caller's stack and is gone when a later answer arrives. The answer builds its own
        // Placement, and a failure in it is noted and then passed on to whoever runs the callback.
        check.CheckInternetConnection([app = &app_, type = type_](bool resp, std::shared_ptr<platform::Ping> p) {
            Placement placement(*app, type);
            ads::noting_failure(*app, placement.name(), [&] { placement.internet_response(resp, p); });
        });
    }

    void internet_response(bool resp, const std::shared_ptr<platform::Ping>& p) const {
        // The check object may be missing here. The budget then reads "0 s" in the text, and the
        // choice of ad does not depend on it.
        const CheckInternetConnectivity_TK* check = CheckInternetConnectivity_TK::_instance(app_);
        const float time_out = check ? check->timeOut : 0.0f;
        decide(resp ? decision::ping_answered : decision::ping_slow,
               ads::describe_ping(p.get(), resp, time_out, CheckInternetConnectivity_TK::too_slow_ms));
        // Tested on the answer and not at the firing, so an interstitial shown while the ping was
        // out already counts.
        if (limited()) return;
        if (resp) {
            calling_to_ads();
            return;
        }
        // A slow or dropped ping skips Chartboost and the sequence. If AdMob has nothing loaded,
        // the question itself still leads to a load request.
        if (admob_loaded()) {
            show_admob();
            return;
        }
        decide(decision::nothing_shown, "after a slow ping only a loaded AdMob interstitial may show");
    }

    void calling_to_ads() const {
        // Chartboost goes ahead of the sequence. When nothing is cached, this firing asks for
        // caching and carries on with the sequence, and a later firing may find the interstitial
        // ready.
        if (AssignAdIds_TK::required_instance(app_).CB_Promotion) {
            platform::ads::Chartboost& chartboost = ads::chartboost(app_);
            if (chartboost.has_interstitial(platform::ads::chartboost_main_menu_end)) {
                decide("Chartboost cached");
                chartboost.show_interstitial(platform::ads::chartboost_main_menu_end);
                shown(AdNetwork::chartboost);
                return;
            }
            chartboost.cache_interstitial(platform::ads::chartboost_main_menu_end);
            decide("Chartboost not cached", "caching requested");
        }
        call_ads();
    }

    void call_ads() const {
        const AssignAdIds_TK& config = AssignAdIds_TK::required_instance(app_);
        const engine::KeyValueStore& store = app_.store();
        // The sequence saved in the store wins, and the configuration field is the fallback. The
        // cases return, so the line after the switch is reached only by a value outside the
        // enumeration.
        switch (type_) {
        case Adspref::Menu:
            dispatch(store_keys::menu_ads_sequence.get(store, config.menu_ads_sequence));
            return;
        case Adspref::Selection:
            dispatch(store_keys::selection_ads_sequence.get(store, config.selection_ads_sequence));
            return;
        case Adspref::GameEnd:
            dispatch(store_keys::gameEnd_ads_sequence.get(store, config.gameEnd_ads_sequence));
            return;
        case Adspref::GamePause:
            dispatch(store_keys::pause_ads_sequence.get(store, config.pause_ads_sequence));
            return;
        }
        decide(decision::nothing_shown, "the placement has no sequence");
    }

    // A sequence number means the same for all placements: 2 starts with AppLovin for Menu and for
    // GameEnd alike. A number outside 0 to 3, such as 7, is recorded and ends the firing with
    // nothing shown.
    void dispatch(int sequence) const {
        decide("sequence " + std::to_string(sequence), order_of(sequence));
        switch (sequence) {
        case 0:
            admob_ad();
            return;
        case 1:
            unity_ad();
            return;
        case 2:
            lovin_ad();
            return;
        case 3:
            iron_source_ad();
            return;
        default:
            decide(decision::nothing_shown, "the sequence names no network");
        }
    }

    void admob_ad() const {
        // The first network that can show ends the walk, so the ones after it are not asked. That
        // matters because asking AppLovin can start a preload: with AdMob loaded, this order
        // requests none. A failure is written to the timeline and goes to the reporter, not to the
        // caller.
        ads::guarded_decision(app_, name_, [&] {
            if (admob_loaded()) return show_admob();
            if (applovin_preloaded_else_request()) return show_applovin();
            if (unity_ready()) return show_unity();
            nothing_available();
        });
    }

    void unity_ad() const {
        ads::guarded_decision(app_, name_, [&] {
            if (unity_ready()) return show_unity();
            if (admob_loaded()) return show_admob();
            if (applovin_preloaded_else_request()) return show_applovin();
            nothing_available();
        });
    }

    void lovin_ad() const {
        ads::guarded_decision(app_, name_, [&] {
            // With AppLovin asked first, a preload is requested whenever it has none, even if
            // AdMob or Unity Ads then shows.
            if (applovin_preloaded_else_request()) return show_applovin();
            if (admob_loaded()) return show_admob();
            if (unity_ready()) return show_unity();
            nothing_available();
        });
    }

    // Differs from sequence 0 in asking Unity Ads before AppLovin, so an AppLovin preload is
    // requested only when the other two have nothing.
    void iron_source_ad() const {
        ads::guarded_decision(app_, name_, [&] {
            if (admob_loaded()) return show_admob();
            if (unity_ready()) return show_unity();
            if (applovin_preloaded_else_request()) return show_applovin();
            nothing_available();
        });
    }

private:
    // Limits that remote settings may set; absent (or negative) means none.
    bool limited() const {
        const platform::RemoteSettings& remote = platform::remote_settings(app_);
        const InterstitialLimits& limits = app_.class_wide<InterstitialLimits>();
        const int cap = remote.GetInt(session_cap_key, -1);
        if (cap >= 0 && limits.shown >= cap) {
            decide(decision::limit_reached, std::string(session_cap_key) + " " + std::to_string(cap) + ": " + std::to_string(limits.shown) +
                                                " interstitials shown this run");
            return true;
        }
        const double interval = remote.GetFloat(min_interval_key, -1);
        const auto last = limits.last_shown.find(static_cast<int>(type_));
        if (interval > 0 && last != limits.last_shown.end()) {
            const double since = app_.time().unscaled_time() - last->second;
            if (since < interval) {
                decide(decision::limit_reached, std::string(min_interval_key) + " " + ads::shortest_number(interval) + ": the last " +
                                                    name_ + " interstitial was shown " + one_decimal(since) + " s ago");
                return true;
            }
        }
        return false;
    }

    // Runs after the network's show call has returned, so a show that throws is not counted
    // against the limits. What is counted is the call, not a confirmation that the ad appeared.
    void shown(AdNetwork network) const {
        auto& limits = app_.class_wide<InterstitialLimits>();
        ++limits.shown;
        limits.last_shown[static_cast<int>(type_)] = app_.time().unscaled_time();
        decide(decision::shown, std::string(platform::ads::to_string(network)));
    }

    void nothing_available() const { decide(decision::nothing_shown, "no network had an interstitial"); }

    // A false answer has already asked AdMob for a new load.
    bool admob_loaded() const {
        const bool loaded = IntitializeAdmobAds_TK::required_instance(app_).HasAdmobInterstialAvaible();
        if (loaded)
            decide("AdMob loaded");
        else
            decide("AdMob not loaded", "load requested");
        return loaded;
    }

    // The question has a side effect: a miss starts a preload, which can serve a later firing
    // while this one moves on to the next network.
    bool applovin_preloaded_else_request() const {
        platform::ads::AppLovin& lovin = ads::applovin(app_);
        if (lovin.has_preloaded_interstitial()) {
            decide("AppLovin preloaded");
            return true;
        }
        lovin.preload_interstitial();
        decide("AppLovin not preloaded", "preload requested");
        return false;
    }

    bool unity_ready() const {
        const bool ready = ads::unity(app_).is_ready();
        decide(ready ? "Unity Ads ready" : "Unity Ads not ready");
        return ready;
    }

    void show_admob() const {
        IntitializeAdmobAds_TK::required_instance(app_).ShowAdmobInterstialAd();
        shown(AdNetwork::admob);
    }

    void show_applovin() const {
        ads::applovin(app_).show_interstitial();
        shown(AdNetwork::applovin);
    }

    void show_unity() const {
        ads::unity(app_).show();
        shown(AdNetwork::unity);
    }

    engine::Application& app_;
    Adspref type_;
    std::string name_;
    // Has to stay after name_, because members are initialised in the order they are declared and
    // the scope is built from the name.
    platform::ads::AdTimeline::PlacementScope scope_;
};

// A missing setting reads as off, so the automatic and the bound firings are skipped until remote
// settings turn ads on.
bool show_ads(engine::Application& app) { return platform::remote_settings(app).GetBool("showAds", false); }

} // namespace

void AdsCaller_TK::describe(engine::ClassBuilder<AdsCaller_TK>& c) {
    c.field("AdsType", &AdsCaller_TK::AdsType).field("isSplash", &AdsCaller_TK::isSplash);
    c.operation("CallingAdsThroughAssignIds", &AdsCaller_TK::CallingAdsThroughAssignIds)
        .operation("CallingToAds", &AdsCaller_TK::CallingToAds)
        .operation("CallAds", &AdsCaller_TK::CallAds)
        .operation("CallAdsForMainMenu", &AdsCaller_TK::CallAdsForMainMenu)
        .operation("CallAdsForSelection", &AdsCaller_TK::CallAdsForSelection)
        .operation("CallAdsForGamePause", &AdsCaller_TK::CallAdsForGamePause)
        .operation("CallAdsForGameEnd", &AdsCaller_TK::CallAdsForGameEnd)
        .operation("AdmobAd", &AdsCaller_TK::AdmobAd)
        .operation("UnityAd", &AdsCaller_TK::UnityAd)
        .operation("LovinAd", &AdsCaller_TK::LovinAd)
        .operation("IronSourceAd", &AdsCaller_TK::IronSourceAd);
}

// The counter grows inside the guard, so a failed check request leaves it where it was.
void AdsCaller_TK::on_enable() {
    // Returns before the counter is touched, so a splash placement does not use up the skipped
    // first turn.
    if (isSplash) return;
    const Placement placement(app(), AdsType);
    ads::guarded_decision(app(), placement.name(), [&] {
        placement.decide(decision::fired, "enabled");
        const bool wanted = show_ads(app());
        int& counter = AssignAdIds_TK::adsCounter(app());
        const bool reachable = platform::device_network(app()).reachable();
        // The first placement enabled after the configuration object starts finds 0 and is
        // skipped; the counter then becomes 1 and the next one may check the connection. Skipped
        // firings count as well.
        if (wanted && counter != 0 && reachable)
            placement.check_connection();
        else
            placement.decide(decision::skipped, !wanted ? "showAds off" : counter == 0 ? "first placement after start" : "not reachable");
        counter += 1;
    });
}

// Neither reads nor raises the counter and ignores isSplash, so it can show an ad where
// on_enable() would skip. A failure is noted and then reaches the caller, where on_enable() keeps
// it in.
void AdsCaller_TK::CallingAdsThroughAssignIds() {
    const Placement placement(app(), AdsType);
    placement.decide(decision::fired, "CallInterstitialAd");
    ads::noting_failure(app(), placement.name(), [&] {
        const bool wanted = show_ads(app());
        if (wanted && platform::device_network(app()).reachable())
            placement.check_connection();
        else
            placement.decide(decision::skipped, wanted ? "not reachable" : "showAds off");
    });
}

void AdsCaller_TK::InternetResponce(bool resp, std::shared_ptr<platform::Ping> p) { Placement(app(), AdsType).internet_response(resp, p); }

// Enters after the limits, so neither the session cap nor the interval holds this call back,
// though an ad it shows still counts towards both.
void AdsCaller_TK::CallingToAds() { Placement(app(), AdsType).calling_to_ads(); }

void AdsCaller_TK::CallAds() { Placement(app(), AdsType).call_ads(); }

// Uses the given sequence as it is, without the store. The placement recorded is this object's
// AdsType, whatever the method's name says; the same goes for the three methods below.
void AdsCaller_TK::CallAdsForMainMenu(int sequenceIndex) { Placement(app(), AdsType).dispatch(sequenceIndex); }

void AdsCaller_TK::CallAdsForSelection(int sequenceIndex) { Placement(app(), AdsType).dispatch(sequenceIndex); }

void AdsCaller_TK::CallAdsForGamePause(int sequenceIndex) { Placement(app(), AdsType).dispatch(sequenceIndex); }

void AdsCaller_TK::CallAdsForGameEnd(int sequenceIndex) { Placement(app(), AdsType).dispatch(sequenceIndex); }

// Goes straight to one network order. With no firing open for the placement, the report starts one
// at the first decision made here.
void AdsCaller_TK::AdmobAd() { Placement(app(), AdsType).admob_ad(); }

void AdsCaller_TK::UnityAd() { Placement(app(), AdsType).unity_ad(); }

void AdsCaller_TK::LovinAd() { Placement(app(), AdsType).lovin_ad(); }

void AdsCaller_TK::IronSourceAd() { Placement(app(), AdsType).iron_source_ad(); }

// Listens to every Chartboost event while enabled: logs each one and holds the game's audio
// while a Chartboost interstitial is on screen.
#pragma once

#include "engine/object.hpp"
#include "platform/ads/ad_networks.hpp"

#include <string>

// Declares a component that has no fields of its own: what it adds is a set of handlers, one for
// each Chartboost event it subscribes to. The engine's enable and disable steps connect and
// disconnect them, and the events then drive the handlers. Most only log, and the audio pause of
// an interstitial spans two events, display and then dismiss or close.
class ChartBoostListeners_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "ChartBoostListeners_TK";

    // Subscribes the handlers below under this component's pointer.
    void on_enable() override;
    // Has to remove what on_enable() added, as the subscriptions hold a raw pointer to this
    // component.
    void on_disable() override;

    using CBImpressionError = platform::ads::CBImpressionError;
    using CBClickError = platform::ads::CBClickError;

    void didFailToLoadInterstitial(const std::string& location, CBImpressionError error);
    void didDismissInterstitial(const std::string& location);
    void didCloseInterstitial(const std::string& location);
    void didClickInterstitial(const std::string& location);
    void didCacheInterstitial(const std::string& location);
    // The bool goes back to Chartboost as permission to display; the implementation returns true.
    bool shouldDisplayInterstitial(const std::string& location);
    void didDisplayInterstitial(const std::string& location);
    void didFailToLoadMoreApps(const std::string& location, CBImpressionError error);
    void didDismissMoreApps(const std::string& location);
    void didCloseMoreApps(const std::string& location);
    void didClickMoreApps(const std::string& location);
    void didCacheMoreApps(const std::string& location);
    bool shouldDisplayMoreApps(const std::string& location);
    void didDisplayMoreApps(const std::string& location);
    void didFailToRecordClick(const std::string& location, CBClickError error);
    void didFailToLoadRewardedVideo(const std::string& location, CBImpressionError error);
    void didDismissRewardedVideo(const std::string& location);
    void didCloseRewardedVideo(const std::string& location);
    void didClickRewardedVideo(const std::string& location);
    void didCacheRewardedVideo(const std::string& location);
    bool shouldDisplayRewardedVideo(const std::string& location);
    void didCompleteRewardedVideo(const std::string& location, int reward);
    void didDisplayRewardedVideo(const std::string& location);
    void didCacheInPlay(const std::string& location);
    void didFailToLoadInPlay(const std::string& location, CBImpressionError error);
    void didPauseClickForConfirmation();

private:
    // Shared by the handlers, so the log's level and target are chosen in one place.
    void log(const std::string& line);
};

// The Chartboost listeners.
#include "ads/chart_boost_listeners_tk.hpp"

#include "ads/network_access.hpp"
#include "engine/application.hpp"

using platform::ads::to_string;

// Connects the component to Chartboost's events when it is enabled and disconnects it when it is
// disabled. Both lists are keyed by the component's own pointer, so an event added in one must be
// removed in the other. Between the two, an event runs its lambda, which forwards to the handler
// of the same name, and the handler writes one log line. Interstitial handlers also pause and
// resume the game's audio, and the three handlers that are asked for permission answer yes.
void ChartBoostListeners_TK::on_enable() {
    platform::ads::ChartboostEvents& e = ads::chartboost(app()).events;
    // The lambdas capture the raw component pointer, so a subscription is valid only while the
    // component lives. The same pointer is the key that on_disable() later passes to remove().
    e.didFailToLoadInterstitial.add(this, [this](std::string l, CBImpressionError x) { didFailToLoadInterstitial(l, x); });
    e.didDismissInterstitial.add(this, [this](std::string l) { didDismissInterstitial(l); });
    e.didCloseInterstitial.add(this, [this](std::string l) { didCloseInterstitial(l); });
    e.didClickInterstitial.add(this, [this](std::string l) { didClickInterstitial(l); });
    e.didCacheInterstitial.add(this, [this](std::string l) { didCacheInterstitial(l); });
    // This event expects an answer, so the lambda has to return the handler's bool; the more-apps
    // and rewarded-video questions below do the same.
    e.shouldDisplayInterstitial.add(this, [this](std::string l) { return shouldDisplayInterstitial(l); });
    e.didDisplayInterstitial.add(this, [this](std::string l) { didDisplayInterstitial(l); });
    e.didFailToLoadMoreApps.add(this, [this](std::string l, CBImpressionError x) { didFailToLoadMoreApps(l, x); });
    e.didDismissMoreApps.add(this, [this](std::string l) { didDismissMoreApps(l); });
    e.didCloseMoreApps.add(this, [this](std::string l) { didCloseMoreApps(l); });
    e.didClickMoreApps.add(this, [this](std::string l) { didClickMoreApps(l); });
    e.didCacheMoreApps.add(this, [this](std::string l) { didCacheMoreApps(l); });
    e.shouldDisplayMoreApps.add(this, [this](std::string l) { return shouldDisplayMoreApps(l); });
    e.didDisplayMoreApps.add(this, [this](std::string l) { didDisplayMoreApps(l); });
    e.didFailToRecordClick.add(this, [this](std::string l, CBClickError x) { didFailToRecordClick(l, x); });
    e.didFailToLoadRewardedVideo.add(this, [this](std::string l, CBImpressionError x) { didFailToLoadRewardedVideo(l, x); });
    e.didDismissRewardedVideo.add(this, [this](std::string l) { didDismissRewardedVideo(l); });
    e.didCloseRewardedVideo.add(this, [this](std::string l) { didCloseRewardedVideo(l); });
    e.didClickRewardedVideo.add(this, [this](std::string l) { didClickRewardedVideo(l); });
    e.didCacheRewardedVideo.add(this, [this](std::string l) { didCacheRewardedVideo(l); });
    e.shouldDisplayRewardedVideo.add(this, [this](std::string l) { return shouldDisplayRewardedVideo(l); });
    // Carries the reward as a whole number next to the location, unlike the other rewarded-video
    // events.
    e.didCompleteRewardedVideo.add(this, [this](std::string l, int reward) { didCompleteRewardedVideo(l, reward); });
    e.didDisplayRewardedVideo.add(this, [this](std::string l) { didDisplayRewardedVideo(l); });
    e.didCacheInPlay.add(this, [this](std::string l) { didCacheInPlay(l); });
    e.didFailToLoadInPlay.add(this, [this](std::string l, CBImpressionError x) { didFailToLoadInPlay(l, x); });
    // The one event here without a location, so its lambda takes no argument.
    e.didPauseClickForConfirmation.add(this, [this] { didPauseClickForConfirmation(); });
}

// Mirrors on_enable() event by event. A subscription left behind would keep a lambda holding this
// component's pointer, and an event raised after the component is gone would call through it. An
// event newly added above therefore needs its line here too.
void ChartBoostListeners_TK::on_disable() {
    platform::ads::ChartboostEvents& e = ads::chartboost(app()).events;
    e.didFailToLoadInterstitial.remove(this);
    e.didDismissInterstitial.remove(this);
    e.didCloseInterstitial.remove(this);
    e.didClickInterstitial.remove(this);
    e.didCacheInterstitial.remove(this);
    e.shouldDisplayInterstitial.remove(this);
    e.didDisplayInterstitial.remove(this);
    e.didFailToLoadMoreApps.remove(this);
    e.didDismissMoreApps.remove(this);
    e.didCloseMoreApps.remove(this);
    e.didClickMoreApps.remove(this);
    e.didCacheMoreApps.remove(this);
    e.shouldDisplayMoreApps.remove(this);
    e.didDisplayMoreApps.remove(this);
    e.didFailToRecordClick.remove(this);
    e.didFailToLoadRewardedVideo.remove(this);
    e.didDismissRewardedVideo.remove(this);
    e.didCloseRewardedVideo.remove(this);
    e.didClickRewardedVideo.remove(this);
    e.didCacheRewardedVideo.remove(this);
    e.shouldDisplayRewardedVideo.remove(this);
    e.didCompleteRewardedVideo.remove(this);
    e.didDisplayRewardedVideo.remove(this);
    e.didCacheInPlay.remove(this);
    e.didFailToLoadInPlay.remove(this);
    e.didPauseClickForConfirmation.remove(this);
}

// The single way out for the handlers' texts: they all land in the application's log at info
// level, load failures included.
void ChartBoostListeners_TK::log(const std::string& line) { app().log().info(line); }

// The error is turned into text by the platform's to_string, and the std::string around it gives
// the + operators a string to build on. Audio is left alone, since it is paused only when an
// interstitial is reported as displayed.
void ChartBoostListeners_TK::didFailToLoadInterstitial(const std::string& location, CBImpressionError error) {
    log("didFailToLoadInterstitial: " + std::string(to_string(error)) + " at location " + location);
}

// Dismissing and closing are separate events, and each resumes the audio by itself. Both pass a
// fixed false instead of toggling, so if both arrive for one interstitial the second asks for the
// same state again.
void ChartBoostListeners_TK::didDismissInterstitial(const std::string& location) {
    log("didDismissInterstitial: " + location);
    app().audio().set_paused(false);
}

void ChartBoostListeners_TK::didCloseInterstitial(const std::string& location) {
    log("didCloseInterstitial: " + location);
    // Must stay in step with didDismissInterstitial(): whichever of the two events arrives has to
    // undo the pause from didDisplayInterstitial().
    app().audio().set_paused(false);
}

void ChartBoostListeners_TK::didClickInterstitial(const std::string& location) { log("didClickInterstitial: " + location); }

void ChartBoostListeners_TK::didCacheInterstitial(const std::string& location) { log("didCacheInterstitial: " + location); }

// Answers Chartboost's question whether the interstitial may appear. The location is only logged,
// so no location is held back; returning false here would be the place to veto one.
bool ChartBoostListeners_TK::shouldDisplayInterstitial(const std::string& location) {
    log("shouldDisplayInterstitial: " + location);
    return true;
}

void ChartBoostListeners_TK::didDisplayInterstitial(const std::string& location) {
    // Pauses as soon as the display is reported, before the log line. The matching resume is in
    // the dismiss and close handlers, so a change to one side needs the other.
    app().audio().set_paused(true);
    log("didDisplayInterstitial: " + location);
}

// Only the wording of the log line differs from the interstitial failure; no retry is started from
// here.
void ChartBoostListeners_TK::didFailToLoadMoreApps(const std::string& location, CBImpressionError error) {
    log("didFailToLoadMoreApps: " + std::string(to_string(error)) + " at location: " + location);
}

void ChartBoostListeners_TK::didDismissMoreApps(const std::string& location) { log("didDismissMoreApps at location: " + location); }

void ChartBoostListeners_TK::didCloseMoreApps(const std::string& location) { log("didCloseMoreApps at location: " + location); }

void ChartBoostListeners_TK::didClickMoreApps(const std::string& location) { log("didClickMoreApps at location: " + location); }

void ChartBoostListeners_TK::didCacheMoreApps(const std::string& location) { log("didCacheMoreApps at location: " + location); }

// Gives the same unconditional yes as for interstitials, after logging the location.
bool ChartBoostListeners_TK::shouldDisplayMoreApps(const std::string& location) {
    log("shouldDisplayMoreApps at location: " + location);
    return true;
}

void ChartBoostListeners_TK::didDisplayMoreApps(const std::string& location) { log("didDisplayMoreApps: " + location); }

// Takes a click error, not an impression error, so the call picks the to_string overload for that
// type.
void ChartBoostListeners_TK::didFailToRecordClick(const std::string& location, CBClickError error) {
    log("didFailToRecordClick: " + std::string(to_string(error)) + " at location: " + location);
}

// Logs only. The object waiting for a rewarded video is not told from here, so a failure on this
// path sends no message into the scene.
void ChartBoostListeners_TK::didFailToLoadRewardedVideo(const std::string& location, CBImpressionError error) {
    log("didFailToLoadRewardedVideo: " + std::string(to_string(error)) + " at location " + location);
}

void ChartBoostListeners_TK::didDismissRewardedVideo(const std::string& location) { log("didDismissRewardedVideo: " + location); }

void ChartBoostListeners_TK::didCloseRewardedVideo(const std::string& location) { log("didCloseRewardedVideo: " + location); }

void ChartBoostListeners_TK::didClickRewardedVideo(const std::string& location) { log("didClickRewardedVideo: " + location); }

void ChartBoostListeners_TK::didCacheRewardedVideo(const std::string& location) { log("didCacheRewardedVideo: " + location); }

// Permits the video at whatever location is asked for; the log line is the only trace of the
// question.
bool ChartBoostListeners_TK::shouldDisplayRewardedVideo(const std::string& location) {
    log("shouldDisplayRewardedVideo: " + location);
    return true;
}

// Chartboost's own reward is only logged: rewards come from the other networks' videos.
void ChartBoostListeners_TK::didCompleteRewardedVideo(const std::string& location, int reward) {
    // A reward of 5 at location Shop gives "didCompleteRewardedVideo: reward 5 at location Shop".
    log("didCompleteRewardedVideo: reward " + std::to_string(reward) + " at location " + location);
}

// Unlike the interstitial's display handler, this one does not touch the audio, and neither do the
// rewarded video's dismiss and close handlers.
void ChartBoostListeners_TK::didDisplayRewardedVideo(const std::string& location) { log("didDisplayRewardedVideo: " + location); }

void ChartBoostListeners_TK::didCacheInPlay(const std::string& location) { log("didCacheInPlay called: " + location); }

// In-play ads report a load failure with the same error type as interstitials, so the text is
// built the same way.
void ChartBoostListeners_TK::didFailToLoadInPlay(const std::string& location, CBImpressionError error) {
    log("didFailToLoadInPlay: " + std::string(to_string(error)) + " at location: " + location);
}

// Records that the event was raised; no confirmation is shown or sent back from here.
void ChartBoostListeners_TK::didPauseClickForConfirmation() { log("didPauseClickForConfirmation called"); }

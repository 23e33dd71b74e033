// The networks' names for logs and the timeline, and the application's choice of networks.
#include "platform/ads/ad_networks.hpp"

#include "engine/application.hpp"
#include "platform/ads/simulated_ad_networks.hpp"

#include <optional>
#include <stdexcept>

namespace platform::ads {

std::string_view to_string(AdNetwork network) {
    switch (network) {
    case AdNetwork::admob:
        return "AdMob";
    case AdNetwork::unity:
        return "Unity Ads";
    case AdNetwork::applovin:
        return "AppLovin";
    case AdNetwork::chartboost:
        return "Chartboost";
    }
    return "AdMob";
}

std::string_view to_string(ShowResult result) {
    switch (result) {
    case ShowResult::Failed:
        return "Failed";
    case ShowResult::Skipped:
        return "Skipped";
    case ShowResult::Finished:
        return "Finished";
    }
    return "Failed";
}

std::string_view to_string(CBImpressionError error) {
    switch (error) {
    case CBImpressionError::Internal:
        return "Internal";
    case CBImpressionError::InternetUnavailable:
        return "InternetUnavailable";
    case CBImpressionError::NetworkFailure:
        return "NetworkFailure";
    case CBImpressionError::NoAdFound:
        return "NoAdFound";
    case CBImpressionError::SessionNotStarted:
        return "SessionNotStarted";
    case CBImpressionError::ImpressionAlreadyVisible:
        return "ImpressionAlreadyVisible";
    case CBImpressionError::UserCancellation:
        return "UserCancellation";
    case CBImpressionError::InvalidLocation:
        return "InvalidLocation";
    }
    return "Internal";
}

std::string_view to_string(CBClickError error) {
    switch (error) {
    case CBClickError::UriInvalid:
        return "UriInvalid";
    case CBClickError::UriUnrecognized:
        return "UriUnrecognized";
    case CBClickError::AgeGateFailure:
        return "AgeGateFailure";
    case CBClickError::Internal:
        return "Internal";
    }
    return "Internal";
}

namespace {

// The optional tells "nothing chosen yet" from a chosen set. The pointers are not owned, so a
// binding must outlive its use here.
struct ChosenAdNetworks {
    std::optional<AdNetworks> networks;
};

} // namespace

const AdNetworks& ad_networks(engine::Application& app) {
    auto& chosen = app.class_wide<ChosenAdNetworks>();
    if (!chosen.networks) chosen.networks = simulated_ad_networks(app).networks();
    // The reference is to the stored set itself, so a caller that keeps it sees the pointers of a
    // later use_ad_networks.
    return *chosen.networks;
}

void use_ad_networks(engine::Application& app, AdNetworks networks) {
    // Names the first gap only: with unity and chartboost both null, the message says Unity Ads.
    const char* missing = !networks.admob        ? "AdMob"
                          : !networks.unity      ? "Unity Ads"
                          : !networks.applovin   ? "AppLovin"
                          : !networks.chartboost ? "Chartboost"
                                                 : nullptr;
    // Thrown before the store, so a refused set leaves the earlier choice in place.
    if (missing) throw std::invalid_argument(std::string("the ad networks put in lack ") + missing + "; give all four");
    app.class_wide<ChosenAdNetworks>().networks = networks;
}

} // namespace platform::ads

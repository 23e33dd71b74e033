// The running application's ad networks for the adapters and callers; a network without a
// binding fails the step that needs it, like a missing SDK on the phone.
#pragma once

#include "platform/ads/ad_networks.hpp"

#include <stdexcept>
#include <string>

namespace ads {

template <class Network> Network& network_or_throw(Network* network, platform::ads::AdNetwork which) {
    if (!network) throw std::runtime_error("no " + std::string(platform::ads::to_string(which)) + " binding in this run");
    return *network;
}

inline platform::ads::Admob& admob(engine::Application& app) {
    return network_or_throw(platform::ads::ad_networks(app).admob, platform::ads::AdNetwork::admob);
}
inline platform::ads::UnityAds& unity(engine::Application& app) {
    return network_or_throw(platform::ads::ad_networks(app).unity, platform::ads::AdNetwork::unity);
}
inline platform::ads::AppLovin& applovin(engine::Application& app) {
    return network_or_throw(platform::ads::ad_networks(app).applovin, platform::ads::AdNetwork::applovin);
}
inline platform::ads::Chartboost& chartboost(engine::Application& app) {
    return network_or_throw(platform::ads::ad_networks(app).chartboost, platform::ads::AdNetwork::chartboost);
}

} // namespace ads

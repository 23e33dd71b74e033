// Private to the simulators: the four simulated networks, made on one shared core.
#pragma once

#include "platform/ads/ad_networks.hpp"
#include "platform/ads/simulator_core.hpp"

#include <memory>
#include <string>
#include <vector>

namespace platform::ads {

std::shared_ptr<AdmobBannerView> make_simulated_banner(SimulatorCore& core, const std::string& unit_id, BannerSize size,
                                                       AdPosition position);
std::shared_ptr<AdmobInterstitial> make_simulated_interstitial(SimulatorCore& core, const std::string& unit_id);
std::unique_ptr<AdmobRewardedVideo> make_simulated_rewarded_video(SimulatorCore& core);
std::unique_ptr<Admob> make_simulated_admob(SimulatorCore& core);
bool simulated_banner_on_screen(const AdmobBannerView& view);
// A load of an AdMob interstitial or rewarded video: recorded, then answered later by setting
// `is_loaded` and sending `loaded` or `failed_to_load`. The ad object must outlive the answer.
void load_admob_ad(SimulatorCore& core, AdKind kind, const std::string& unit_id, bool& is_loaded, Signal<>& loaded,
                   Signal<std::string>& failed_to_load);
// Every banner view the simulated network made, destroyed ones included.
const std::vector<std::shared_ptr<AdmobBannerView>>& simulated_admob_banners(const Admob& admob);
std::unique_ptr<UnityAds> make_simulated_unity_ads(SimulatorCore& core);
std::unique_ptr<AppLovin> make_simulated_applovin(SimulatorCore& core);
std::unique_ptr<Chartboost> make_simulated_chartboost(SimulatorCore& core);

} // namespace platform::ads

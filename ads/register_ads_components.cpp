// Every component class of the advertising layer that scenes may name.
#include "ads/register_ads_components.hpp"

#include "ads/ads_caller_tk.hpp"
#include "ads/assign_ad_ids_tk.hpp"
#include "ads/chart_boost_listeners_tk.hpp"
#include "ads/check_internet_connectivity_tk.hpp"
#include "ads/destroyable_rewarded_ad_caller_tk.hpp"
#include "ads/intiize_lovin_tk.hpp"
#include "ads/intitialize_admob_ads_tk.hpp"
#include "ads/reward_video_ad_caller_tk.hpp"
#include "ads/rewarded_video_confirmation_popup_tk.hpp"
#include "ads/watch_rewarded_video_ad_tk.hpp"
#include "engine/component_class.hpp"

// Fills the global component registry with one add per class and keeps no state of its own.
// Classes are passed as template arguments, so the header of each must be included above. A new
// advertising component needs both its include and its add here, and the call must come before a
// scene that names one is loaded.
void register_ads_components() {
    auto& registry = engine::ComponentRegistry::global();
    registry.add<AssignAdIds_TK>();
    registry.add<AdsCaller_TK>();
    registry.add<IntitializeAdmobAds_TK>();
    registry.add<IntiizeLovin_TK>();
    registry.add<ChartBoostListeners_TK>();
    registry.add<WatchRewardedVideoAd_TK>();
    registry.add<RewardVideoAdCaller_TK>();
    registry.add<DestroyableRewardedAdCaller_TK>();
    registry.add<RewardedVideoConfirmationPopup_TK>();
    registry.add<CheckInternetConnectivity_TK>();
}

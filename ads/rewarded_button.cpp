// The rewarded-video buttons' shared tap and editor check.
#include "ads/rewarded_button.hpp"

#include "ads/rewarded_video_confirmation_popup_tk.hpp"
#include "ads/watch_rewarded_video_ad_tk.hpp"
#include "engine/application.hpp"
#include "game/scene_lookup.hpp"
#include "kit/guard.hpp"
#include "platform/device_network.hpp"
#include "platform/toast.hpp"

namespace ads {

// Records the tapped object as the class-wide callback object, then hands control to the popup or
// straight to the rewarded-video caller. Both routes end in CallRewardedAd, which knows the button
// only through that reference. The editor check fills the popup reference that the tap relies on.
void call_rewarded_video(engine::Component& button, bool showPopup, const engine::ObjectRef& confirmationPopup) {
    engine::Application& app = button.app();
    kit::guarded([&] {
        if (!platform::device_network(app).reachable()) {
            platform::show_toast(app, "No, Network Available");
            return;
        }
        // Must precede the request, since the outcome goes to whichever object is stored here.
        WatchRewardedVideoAd_TK::callBackObject(app) = button.object().ref();
        if (showPopup)
            game::required(confirmationPopup, "confirmationPopup").set_active(true);
        else
            WatchRewardedVideoAd_TK::required_instance(app).CallRewardedAd();
    });
}

void validate_popup(engine::Component& button, bool showPopup, engine::ObjectRef& confirmationPopup) {
    if (!showPopup || confirmationPopup) return;
    // Passing true includes inactive objects, because the popup normally sits hidden.
    if (auto* popup = find_first<RewardedVideoConfirmationPopup_TK>(button.app().world(), true)) {
        confirmationPopup = popup->object().ref();
        return;
    }
    button.app().log().error("Please Drag prefab ==> -Watch Video Confirmation popup- from Prefab folder in AdsScript.");
}

} // namespace ads

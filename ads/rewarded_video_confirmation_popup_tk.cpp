// The rewarded-video confirmation popup.
#include "ads/rewarded_video_confirmation_popup_tk.hpp"

#include "ads/rewarded_button.hpp"
#include "ads/watch_rewarded_video_ad_tk.hpp"
#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "game/scene_lookup.hpp"
#include "kit/guard.hpp"

// Hides itself on start and, once confirmed, passes the request to the rewarded-video caller. The
// popup does not close itself on confirming; that is left to the button that opened it. The
// caller's reference is kept after the first lookup.
void RewardedVideoConfirmationPopup_TK::describe(engine::ClassBuilder<RewardedVideoConfirmationPopup_TK>& c) {
    c.field("watchVideoScript", &RewardedVideoConfirmationPopup_TK::watchVideoScript);
    c.operation("ShowRewardedAd", &RewardedVideoConfirmationPopup_TK::ShowRewardedAd);
}

void RewardedVideoConfirmationPopup_TK::start() {
    app().log().info("Going to Deactive Object");
    object().set_active(false);
}

void RewardedVideoConfirmationPopup_TK::ShowRewardedAd() {
    kit::guarded(kit::function_text(type_name, "ShowRewardedAd"), [&] {
        // An empty reference, including one whose object was destroyed, triggers a new search.
        // Inactive objects are skipped, and finding none throws inside the guard.
        if (!watchVideoScript) {
            auto* found = ads::find_first<WatchRewardedVideoAd_TK>(app().world(), false);
            if (!found) throw engine::MissingReference("the scene has no active WatchRewardedVideoAd_TK for the confirmation popup");
            watchVideoScript = found->object().ref();
        }
        game::component_of<WatchRewardedVideoAd_TK>(*watchVideoScript).CallRewardedAd();
    });
}

// The plain rewarded-video button.
#include "ads/reward_video_ad_caller_tk.hpp"

#include "ads/rewarded_button.hpp"
#include "engine/component_fields.hpp"
#include "game/scene_lookup.hpp"
#include "kit/guard.hpp"

// Forwards the tap and the editor check to the shared button helpers, passing its own popup
// settings, and receives the outcome as a message sent by name to its object. The operation names
// "VideoWatches" and "RewardedVideoFailed" must therefore match the sender's strings exactly.
void RewardVideoAdCaller_TK::describe(engine::ClassBuilder<RewardVideoAdCaller_TK>& c) {
    c.field("showPopup", &RewardVideoAdCaller_TK::showPopup).field("confirmationPopup", &RewardVideoAdCaller_TK::confirmationPopup);
    c.operation("CallRewardedVideo", &RewardVideoAdCaller_TK::CallRewardedVideo)
        .operation("VideoWatches", &RewardVideoAdCaller_TK::VideoWatches)
        .operation("RewardedVideoFailed", &RewardVideoAdCaller_TK::RewardedVideoFailed)
        .operation("OnValidate", &RewardVideoAdCaller_TK::OnValidate);
}

void RewardVideoAdCaller_TK::CallRewardedVideo() { ads::call_rewarded_video(*this, showPopup, confirmationPopup); }

void RewardVideoAdCaller_TK::VideoWatches() {
    kit::guarded([&] {
        if (showPopup) game::required(confirmationPopup, "confirmationPopup").set_active(false);
    });
}

// Deliberately does nothing, so an open popup stays open after a failure.
void RewardVideoAdCaller_TK::RewardedVideoFailed() {}

void RewardVideoAdCaller_TK::OnValidate() { ads::validate_popup(*this, showPopup, confirmationPopup); }

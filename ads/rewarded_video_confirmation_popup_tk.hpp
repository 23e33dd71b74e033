// The popup that asks the player to confirm before a rewarded video starts; it starts
// hidden and its confirm button asks the rewarded-video caller for the video.
#pragma once

#include "engine/object.hpp"

class RewardedVideoConfirmationPopup_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "RewardedVideoConfirmationPopup_TK";
    static void describe(engine::ClassBuilder<RewardedVideoConfirmationPopup_TK>& c);

    engine::ObjectRef watchVideoScript; // the object of the WatchRewardedVideoAd_TK; found on first use when empty

    void start() override;

    void ShowRewardedAd();
};

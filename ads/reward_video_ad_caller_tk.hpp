// A plain rewarded-video button: asks for a video, optionally through the confirmation
// popup, and closes the popup once the reward has come. It grants nothing itself.
#pragma once

#include "engine/object.hpp"

class RewardVideoAdCaller_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "RewardVideoAdCaller_TK";
    static void describe(engine::ClassBuilder<RewardVideoAdCaller_TK>& c);

    bool showPopup = false;
    engine::ObjectRef confirmationPopup;

    void CallRewardedVideo();
    void VideoWatches();
    void RewardedVideoFailed();
    // The scene editor's check of the settings.
    void OnValidate();
};

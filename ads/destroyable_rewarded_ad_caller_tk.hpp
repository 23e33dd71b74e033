// A rewarded-video lock on a lockable item: while locked it disables the item's input; a
// watched video unlocks the item for the visit, for good, or after a number of videos.
#pragma once

#include "ads/ad_enums.hpp"
#include "engine/object.hpp"

class DestroyableRewardedAdCaller_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "DestroyableRewardedAdCaller_TK";
    static void describe(engine::ClassBuilder<DestroyableRewardedAdCaller_TK>& c);

    bool showPopup = false;
    engine::ObjectRef confirmationPopup;
    RewardedVideoType rewardedVideoType = RewardedVideoType::TempUnlock;
    int unLockOnVideoCount = 0;
    engine::ObjectRef textToShowCount; // an object with a Text

    void on_enable() override;

    void CallRewardedVideo();
    void VideoWatches();
    void RewardedVideoFailed();
    // The scene editor's check of the settings.
    void OnValidate();

private:
    int stored_count() const;
    void show_count(int count);
    void lock();
    void unlock();
    engine::Component& parent_input() const;
};

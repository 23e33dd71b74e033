// The rewarded-video lock.
#include "ads/destroyable_rewarded_ad_caller_tk.hpp"

#include "ads/rewarded_button.hpp"
#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/scene_lookup.hpp"
#include "game/store_keys.hpp"
#include "kit/guard.hpp"
#include "platform/toast.hpp"

// Keeps a parent item's input disabled until enough rewarded videos have been watched. Enabling
// reads a count from the store under this object's name and either locks the parent or goes
// straight to VideoWatches(), which is also the reward path after a video. Unlocking enables the
// parent's input and destroys this object, so the lock removes itself. Objects with the same name
// share one stored count.
void DestroyableRewardedAdCaller_TK::describe(engine::ClassBuilder<DestroyableRewardedAdCaller_TK>& c) {
    c.field("showPopup", &DestroyableRewardedAdCaller_TK::showPopup)
        .field("confirmationPopup", &DestroyableRewardedAdCaller_TK::confirmationPopup)
        .field("rewardedVideoType", &DestroyableRewardedAdCaller_TK::rewardedVideoType)
        .field("unLockOnVideoCount", &DestroyableRewardedAdCaller_TK::unLockOnVideoCount)
        .field("textToShowCount", &DestroyableRewardedAdCaller_TK::textToShowCount);
    // The ad adapters send "VideoWatches" and "RewardedVideoFailed" as message texts, so these
    // registered names must match them.
    c.operation("CallRewardedVideo", &DestroyableRewardedAdCaller_TK::CallRewardedVideo)
        .operation("VideoWatches", &DestroyableRewardedAdCaller_TK::VideoWatches)
        .operation("RewardedVideoFailed", &DestroyableRewardedAdCaller_TK::RewardedVideoFailed)
        .operation("OnValidate", &DestroyableRewardedAdCaller_TK::OnValidate);
}

void DestroyableRewardedAdCaller_TK::on_enable() {
    kit::guarded([&] {
        const int count = stored_count();
        // Nothing stored means locked, whatever the type. TempUnlock stores nothing, so its lock
        // is back on the next visit.
        if (count == 0) {
            lock();
            show_count(count);
        } else if (rewardedVideoType == RewardedVideoType::VideoCountUnlock) {
            show_count(count);
            if (count >= unLockOnVideoCount)
                VideoWatches();
            else
                lock();
        } else {
            // A stored value under another type than the count is taken as already unlocked.
            VideoWatches();
        }
    });
}

void DestroyableRewardedAdCaller_TK::CallRewardedVideo() { ads::call_rewarded_video(*this, showPopup, confirmationPopup); }

void DestroyableRewardedAdCaller_TK::VideoWatches() {
    kit::guarded([&] {
        app().log().info("Rewarded Ad Showed Give Reward");
        const store_keys::IntKey key = store_keys::rewarded_lock(object().name());
        switch (rewardedVideoType) {
        case RewardedVideoType::TempUnlock:
            unlock();
            break;
        case RewardedVideoType::PremanentUnlock:
            key.set(app().store(), 1);
            unlock();
            break;
        case RewardedVideoType::VideoCountUnlock: {
            // With a target of 3 and 1 stored, this video stores 2 and the text shows "2/3"; the
            // next stores 3, which is not below 3, and unlocks. When on_enable() comes here with
            // the target already met, the count goes up once more and the item still unlocks.
            key.set(app().store(), key.get(app().store()) + 1);
            const int count = key.get(app().store());
            if (count < unLockOnVideoCount)
                show_count(count);
            else
                unlock();
            break;
        }
        }
        if (showPopup) game::required(confirmationPopup, "confirmationPopup").set_active(false);
    });
}

void DestroyableRewardedAdCaller_TK::RewardedVideoFailed() {
    kit::guarded([&] { platform::show_toast(app(), "Rewarded Video Ad Failed"); });
}

void DestroyableRewardedAdCaller_TK::OnValidate() { ads::validate_popup(*this, showPopup, confirmationPopup); }

int DestroyableRewardedAdCaller_TK::stored_count() const { return store_keys::rewarded_lock(object().name()).get(app().store()); }

// Writes watched over needed, such as "2/3", into the Text of the referenced object.
void DestroyableRewardedAdCaller_TK::show_count(int count) {
    game::component_of<engine::Text>(game::required(textToShowCount, "textToShowCount")).text =
        std::to_string(count) + "/" + std::to_string(unLockOnVideoCount);
}

void DestroyableRewardedAdCaller_TK::lock() { parent_input().set_enabled(false); }

void DestroyableRewardedAdCaller_TK::unlock() {
    // Comes before the destroy, because the input is found through this object's parent.
    parent_input().set_enabled(true);
    app().world().destroy(object());
}

// The engine has no 2D box collider, so the order of inputs starts at the 3D one.
engine::Component& DestroyableRewardedAdCaller_TK::parent_input() const {
    // The lock sits on a child of the item it guards. A BoxCollider on the parent wins over a
    // Button if both exist, and only that one is switched.
    engine::Object* parent = object().parent();
    if (!parent) throw engine::MissingReference("the rewarded-video lock \"" + object().path() + "\" has no parent item to lock");
    if (auto* collider = parent->get<engine::BoxCollider>()) return *collider;
    if (auto* button = parent->get<engine::Button>()) return *button;
    throw engine::MissingReference("the item \"" + parent->path() + "\" has neither a BoxCollider nor a Button to lock");
}

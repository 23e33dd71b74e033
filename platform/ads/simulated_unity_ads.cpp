// Simulated Unity Ads: after initialisation the default placement (an interstitial) and
// "rewardedVideo" fetch an ad each, fetch again after every show, and a placement that
// found no ad tries again when asked whether it is ready.
#include "platform/ads/simulators.hpp"

namespace platform::ads {

namespace {

class SimulatedUnityAds final : public UnityAds {
public:
    explicit SimulatedUnityAds(SimulatorCore& core) : core_(core) {}

    void initialize(const std::string& game_id) override {
        // Recorded before the check, so a repeated call appears in the timeline although it
        // fetches nothing.
        core_.record_call(AdNetwork::unity, "initialize", initialized_ ? game_id + ": already initialised" : game_id);
        if (initialized_) return;
        initialized_ = true;
        fetch(default_);
        fetch(rewarded_);
    }

    bool is_ready(std::string_view placement) const override {
        Placement* found = find(placement);
        if (!found) {
            core_.record_call(AdNetwork::unity, "is_ready", unknown(placement));
            return false;
        }
        core_.record_call(AdNetwork::unity, std::string(to_string(found->kind)) + ".is_ready", found->ready ? "true" : "false");
        // The answer arrives in a later poll, so this call still returns false. Asking every frame
        // queues no extra loads, because fetch ignores a placement that is already fetching.
        if (initialized_ && !found->ready) fetch(*found);
        return found->ready;
    }

    void show(std::string_view placement, std::function<void(ShowResult)> on_result) override {
        Placement* found = find(placement);
        if (!found) {
            core_.record_call(AdNetwork::unity, "show", unknown(placement));
            // An unknown name has no kind, so the failure is filed under interstitial. The
            // callback still gets its result, from a poll and not from inside show.
            return finish(AdKind::interstitial, ShowResult::Failed, std::move(on_result), core_.placement());
        }
        const AdKind kind = found->kind;
        const std::string refusal =
            initialized_ ? core_.show_refusal(AdNetwork::unity, kind, found->ready, "not ready") : "Unity Ads is not initialised";
        core_.record_call(AdNetwork::unity, std::string(to_string(kind)) + ".show", refusal);
        // Kept now because the result is posted later, when the core's current placement may be
        // another.
        const std::string shown_for = core_.placement();
        if (!refusal.empty()) {
            // When the refusal is about the screen, the ad is still ready and fetch leaves it
            // alone.
            if (initialized_) fetch(*found);
            return finish(kind, ShowResult::Failed, std::move(on_result), shown_for);
        }

        // Must come before the fetch below, which skips a placement that is ready.
        found->ready = false;
        const AdBehaviour behaviour = core_.behaviour(AdNetwork::unity, kind);
        core_.post(ad_event(AdNetwork::unity, kind, std::string(to_string(kind)) + ".OnUnityAdsDidStart", shown_for, {}, found->id));
        core_.show_overlay(AdNetwork::unity, kind, shown_for, behaviour, {},
                           [this, kind, shown_for, rewards = behaviour.rewards, on_result = std::move(on_result)](bool played_to_end) {
                               // Finished needs both conditions: an ad played to its end with
                               // rewards off still reports Skipped.
                               finish(kind, played_to_end && rewards ? ShowResult::Finished : ShowResult::Skipped, on_result, shown_for);
                           });
        fetch(*found);
    }

private:
    struct Placement {
        AdKind kind;
        std::string id;
        bool ready = false;
        // True from the request until its answer is delivered, which limits a placement to one
        // load at a time.
        bool fetching = false;
    };

    Placement* find(std::string_view placement) const {
        if (placement.empty()) return &default_;
        if (placement == unity_rewarded_placement) return &rewarded_;
        return nullptr;
    }

    static std::string unknown(std::string_view placement) {
        return "no placement \"" + std::string(placement) + "\" (there are the default one and \"" + std::string(unity_rewarded_placement) +
               "\")";
    }

    void fetch(Placement& placement) const {
        if (placement.ready || placement.fetching) return;
        placement.fetching = true;
        LoadAnswer answer;
        answer.network = AdNetwork::unity;
        answer.kind = placement.kind;
        answer.filled_name = std::string(to_string(placement.kind)) + ".OnUnityAdsReady";
        answer.failed_name = std::string(to_string(placement.kind)) + ".OnUnityAdsDidError";
        answer.detail = placement.id;
        answer.on_filled = [&placement] {
            placement.fetching = false;
            placement.ready = true;
        };
        // A failure only clears the flag; the next is_ready or show starts the new attempt.
        answer.on_failed = [&placement](const std::string&) { placement.fetching = false; };
        core_.answer_load(std::move(answer));
    }

    void finish(AdKind kind, ShowResult result, std::function<void(ShowResult)> on_result, const std::string& placement) {
        core_.post(ad_event(
            AdNetwork::unity, kind, std::string(to_string(kind)) + ".OnUnityAdsDidFinish", placement,
            [result, on_result = std::move(on_result)] {
                if (on_result) on_result(result);
            },
            std::string(to_string(result))));
    }

    SimulatorCore& core_;
    bool initialized_ = false;
    // Fetching is the SDK's own business, so asking whether a placement is ready may start one.
    mutable Placement default_{AdKind::interstitial, "default"};
    mutable Placement rewarded_{AdKind::rewarded, std::string(unity_rewarded_placement)};
};

} // namespace

std::unique_ptr<UnityAds> make_simulated_unity_ads(SimulatorCore& core) { return std::make_unique<SimulatedUnityAds>(core); }

} // namespace platform::ads

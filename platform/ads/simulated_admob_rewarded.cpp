// The simulated AdMob rewarded-video object: the reward comes when the video has played to
// its end, and only when its behaviour rewards; a video closed early ends without one.
#include "platform/ads/simulators.hpp"

namespace platform::ads {

namespace {

class SimulatedRewardedVideo final : public AdmobRewardedVideo {
public:
    explicit SimulatedRewardedVideo(SimulatorCore& core) : core_(core) {}

    // The unit id is given with each load and not kept. All units share the one loaded_ flag, so
    // the latest answer decides it whichever unit it was for.
    void load(const AdRequest&, const std::string& unit_id) override {
        load_admob_ad(core_, AdKind::rewarded, unit_id, loaded_, loaded, failed_to_load);
    }

    bool is_loaded() const override {
        core_.record_call(AdNetwork::admob, "rewarded.is_loaded", loaded_ ? "true" : "false");
        return loaded_;
    }

    void show() override {
        const std::string refusal = core_.show_refusal(AdNetwork::admob, AdKind::rewarded, loaded_);
        core_.record_call(AdNetwork::admob, "rewarded.show", refusal);
        if (!refusal.empty()) return;

        loaded_ = false;
        const AdBehaviour behaviour = core_.behaviour(AdNetwork::admob, AdKind::rewarded);
        const std::string placement = core_.placement();
        post(placement, "rewarded.OnAdOpening", [this] { opening.emit(); });
        post(placement, "rewarded.OnAdStarted", [this] { started.emit(); });
        if (behaviour.leaves_application) post(placement, "rewarded.OnAdLeftApplication", [this] { left_application.emit(); });

        auto on_end = [this, placement, behaviour] {
            if (!behaviour.rewards) return;
            Reward reward{behaviour.reward_amount, behaviour.reward_type};
            post(
                placement, "rewarded.OnAdRewarded", [this, reward] { rewarded.emit(reward); },
                amount_text(reward.amount) + " " + reward.type);
        };
        auto on_close = [this, placement](bool) { post(placement, "rewarded.OnAdClosed", [this] { closed.emit(); }); };
        core_.show_overlay(AdNetwork::admob, AdKind::rewarded, placement, behaviour, std::move(on_end), std::move(on_close));
    }

private:
    void post(const std::string& placement, std::string name, std::function<void()> deliver, std::string detail = {}) {
        core_.post(ad_event(AdNetwork::admob, AdKind::rewarded, std::move(name), placement, std::move(deliver), std::move(detail)));
    }

    SimulatorCore& core_;
    bool loaded_ = false;
};

} // namespace

std::unique_ptr<AdmobRewardedVideo> make_simulated_rewarded_video(SimulatorCore& core) {
    return std::make_unique<SimulatedRewardedVideo>(core);
}

} // namespace platform::ads

// A simulated AdMob interstitial: one ad at a time, consumed by its show, closed by the
// player or, headless, after its duration.
#include "platform/ads/simulators.hpp"

namespace platform::ads {

namespace {

// Carries one interstitial from load to close. A filled load sets loaded_, a show that is not
// refused clears it and posts the opening events, and the overlay's end posts the closing one. The
// signals are raised from events handed to the core, which hold a plain `this`, so the object must
// outlive them. Showing again takes another load.
class SimulatedInterstitial final : public AdmobInterstitial {
public:
    SimulatedInterstitial(SimulatorCore& core, std::string unit_id) : core_(core), unit_id_(std::move(unit_id)) {}

    void load(const AdRequest&) override { load_admob_ad(core_, AdKind::interstitial, unit_id_, loaded_, loaded, failed_to_load); }

    // Asking leaves an entry in the core's record as well, so frequent polling shows up there.
    bool is_loaded() const override {
        core_.record_call(AdNetwork::admob, "interstitial.is_loaded", loaded_ ? "true" : "false");
        return loaded_;
    }

    void show() override {
        // Worked out while loaded_ still tells the truth, and recorded whether or not the show
        // goes ahead. An empty text means that it does; otherwise the ad stays loaded and no
        // signal is raised from here.
        const std::string refusal = core_.show_refusal(AdNetwork::admob, AdKind::interstitial, loaded_);
        core_.record_call(AdNetwork::admob, "interstitial.show", refusal);
        if (!refusal.empty()) return;

        // Cleared before any event is posted, so a second show from a handler no longer counts
        // this ad as loaded.
        loaded_ = false;
        const AdBehaviour behaviour = core_.behaviour(AdNetwork::admob, AdKind::interstitial);
        // Copied now and captured by the close callback, so the close is reported under the
        // placement the ad was shown at, even if the core's placement has changed by then.
        const std::string placement = core_.placement();
        core_.post(ad_event(AdNetwork::admob, AdKind::interstitial, "interstitial.OnAdOpening", placement, [this] { opening.emit(); }));
        if (behaviour.leaves_application)
            core_.post(ad_event(AdNetwork::admob, AdKind::interstitial, "interstitial.OnAdLeavingApplication", placement,
                                [this] { leaving_application.emit(); }));
        // The empty argument is the played-to-the-end callback, which an interstitial has no use
        // for. The flag given on closing is ignored too: OnAdClosed is posted however the ad
        // ended.
        core_.show_overlay(AdNetwork::admob, AdKind::interstitial, placement, behaviour, {}, [this, placement](bool) {
            core_.post(ad_event(AdNetwork::admob, AdKind::interstitial, "interstitial.OnAdClosed", placement, [this] { closed.emit(); }));
        });
    }

    const std::string& unit_id() const override { return unit_id_; }

private:
    SimulatorCore& core_;
    std::string unit_id_;
    bool loaded_ = false;
};

} // namespace

std::shared_ptr<AdmobInterstitial> make_simulated_interstitial(SimulatorCore& core, const std::string& unit_id) {
    core.record_call(AdNetwork::admob, "interstitial.create", unit_id);
    return std::make_shared<SimulatedInterstitial>(core, unit_id);
}

} // namespace platform::ads

// A simulated AdMob banner view: loads after a delay, shows and hides, and once destroyed
// does nothing, not even deliver an answer it was still waiting for.
#include "platform/ads/simulators.hpp"

namespace platform::ads {

namespace {

// Models a banner view as three flags, loaded, visible and destroyed, with every call on it
// recorded in the core. Loading and showing are independent and may come in either order; the
// banner counts as on screen only when both have happened and it is not destroyed. Destruction is
// final: each later load, show, hide or destroy is recorded as ignored, and answers still on their
// way find the flag and stop. The object itself must stay alive until then, since those answers
// hold a plain `this`.
std::string_view size_name(BannerSize size) { return size == BannerSize::standard ? "standard" : "smart"; }

std::string_view position_name(AdPosition position) {
    switch (position) {
    case AdPosition::Top:
        return "Top";
    case AdPosition::Bottom:
        return "Bottom";
    case AdPosition::TopLeft:
        return "TopLeft";
    case AdPosition::TopRight:
        return "TopRight";
    case AdPosition::BottomLeft:
        return "BottomLeft";
    case AdPosition::BottomRight:
        return "BottomRight";
    case AdPosition::Center:
        return "Center";
    }
    return "Top";
}

class SimulatedBannerView final : public AdmobBannerView {
public:
    SimulatedBannerView(SimulatorCore& core, std::string unit_id, BannerSize size, AdPosition position)
        : core_(core), unit_id_(std::move(unit_id)), size_(size), position_(position) {}

    // Builds its own answer instead of using load_admob_ad, because a banner can be destroyed
    // between the request and the answer and both outcomes have to check for that.
    void load(const AdRequest&) override {
        if (refused("banner.load")) return;
        core_.record_call(AdNetwork::admob, "banner.load", unit_id_);
        LoadAnswer answer;
        answer.network = AdNetwork::admob;
        answer.kind = AdKind::banner;
        answer.filled_name = "banner.OnAdLoaded";
        answer.failed_name = "banner.OnAdFailedToLoad";
        // The check runs when the answer arrives, not when the load was asked for. Take load,
        // destroy, then the answer: loaded_ stays false and no signal is raised.
        answer.on_filled = [this] {
            if (destroyed_) return;
            loaded_ = true;
            loaded.emit();
        };
        // loaded_ is left alone, so a failed reload does not take away the ad from an earlier
        // load.
        answer.on_failed = [this](const std::string& message) {
            if (!destroyed_) failed_to_load.emit(message);
        };
        // Gives the reason the answer can no longer be received; an empty text means that it can.
        answer.unreachable = [this] { return destroyed_ ? std::string("the banner view was destroyed") : std::string(); };
        core_.answer_load(std::move(answer));
    }

    void show() override {
        if (refused("banner.show")) return;
        core_.record_call(AdNetwork::admob, "banner.show", unit_id_);
        // Set even when nothing has loaded yet; the banner then comes on screen as soon as a load
        // is filled.
        visible_ = true;
    }

    void hide() override {
        if (refused("banner.hide")) return;
        core_.record_call(AdNetwork::admob, "banner.hide", unit_id_);
        visible_ = false;
    }

    void destroy() override {
        if (refused("banner.destroy")) return;
        core_.record_call(AdNetwork::admob, "banner.destroy", unit_id_);
        // loaded_ keeps its value here, which is why on_screen() tests destroyed_ separately.
        destroyed_ = true;
        visible_ = false;
    }

    const std::string& unit_id() const override { return unit_id_; }
    BannerSize size() const override { return size_; }
    AdPosition position() const override { return position_; }
    bool visible() const override { return visible_; }
    bool destroyed() const override { return destroyed_; }
    // A banner appears once it has an ad and was shown, as on the phone.
    bool on_screen() const { return loaded_ && visible_ && !destroyed_; }

private:
    // Must be the first step of each call that acts on the view. It records the ignored call
    // itself, so the caller just returns.
    bool refused(const char* call) {
        if (!destroyed_) return false;
        core_.record_call(AdNetwork::admob, call, "ignored: the banner view was destroyed");
        return true;
    }

    SimulatorCore& core_;
    std::string unit_id_;
    BannerSize size_;
    AdPosition position_;
    bool visible_ = false;
    bool loaded_ = false;
    bool destroyed_ = false;
};

} // namespace

// A banner view of any other class gives false instead of an exception, because the cast is made
// on a pointer.
bool simulated_banner_on_screen(const AdmobBannerView& view) {
    const auto* banner = dynamic_cast<const SimulatedBannerView*>(&view);
    return banner && banner->on_screen();
}

std::shared_ptr<AdmobBannerView> make_simulated_banner(SimulatorCore& core, const std::string& unit_id, BannerSize size,
                                                       AdPosition position) {
    core.record_call(AdNetwork::admob, "banner.create",
                     unit_id + " " + std::string(size_name(size)) + " " + std::string(position_name(position)));
    return std::make_shared<SimulatedBannerView>(core, unit_id, size, position);
}

} // namespace platform::ads

// The simulated AdMob network: it keeps every banner view and interstitial it made, as the
// SDK does, so an answer still pending always finds its object.
#include "platform/ads/simulators.hpp"

#include <vector>

namespace platform::ads {

namespace {

// Hands out banners, interstitials and the one rewarded video, all working on the same
// SimulatorCore, which must outlive them. Each banner and interstitial is owned both by the caller
// and by a list here that only grows, because pending answers hold plain pointers into these
// objects. load_admob_ad is the shared load path of the interstitial and the rewarded video.
class SimulatedAdmob final : public Admob {
public:
    explicit SimulatedAdmob(SimulatorCore& core) : core_(core), rewarded_(make_simulated_rewarded_video(core)) {}

    std::shared_ptr<AdmobBannerView> create_banner(const std::string& unit_id, BannerSize size, AdPosition position) override {
        return banners_.emplace_back(make_simulated_banner(core_, unit_id, size, position));
    }

    std::shared_ptr<AdmobInterstitial> create_interstitial(const std::string& unit_id) override {
        return interstitials_.emplace_back(make_simulated_interstitial(core_, unit_id));
    }

    AdmobRewardedVideo& rewarded_video() override { return *rewarded_; }

    const std::vector<std::shared_ptr<AdmobBannerView>>& banners() const { return banners_; }

private:
    SimulatorCore& core_;
    std::unique_ptr<AdmobRewardedVideo> rewarded_;
    std::vector<std::shared_ptr<AdmobBannerView>> banners_;
    std::vector<std::shared_ptr<AdmobInterstitial>> interstitials_;
};

} // namespace

std::unique_ptr<Admob> make_simulated_admob(SimulatorCore& core) { return std::make_unique<SimulatedAdmob>(core); }

// The answer keeps references to `is_loaded` and the two signals, so they must be members of an
// object that stays alive and in place until the answer comes, never locals of the caller.
void load_admob_ad(SimulatorCore& core, AdKind kind, const std::string& unit_id, bool& is_loaded, Signal<>& loaded,
                   Signal<std::string>& failed_to_load) {
    const std::string kind_name(to_string(kind));
    core.record_call(AdNetwork::admob, kind_name + ".load", unit_id);
    LoadAnswer answer;
    answer.network = AdNetwork::admob;
    answer.kind = kind;
    answer.filled_name = kind_name + ".OnAdLoaded";
    answer.failed_name = kind_name + ".OnAdFailedToLoad";
    // The flag is set before the signal, so a handler that shows the ad at once finds it loaded.
    answer.on_filled = [&is_loaded, &loaded] {
        is_loaded = true;
        loaded.emit();
    };
    // A failed load also clears an ad that an earlier load had brought in.
    answer.on_failed = [&is_loaded, &failed_to_load](const std::string& message) {
        is_loaded = false;
        failed_to_load.emit(message);
    };
    core.answer_load(std::move(answer));
}

// Gives the live list, destroyed banners included; creating another banner can invalidate
// iterators into it. An Admob of another class makes the cast throw std::bad_cast.
const std::vector<std::shared_ptr<AdmobBannerView>>& simulated_admob_banners(const Admob& admob) {
    return dynamic_cast<const SimulatedAdmob&>(admob).banners();
}

} // namespace platform::ads

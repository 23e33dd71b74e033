// Simulated Chartboost: interstitials cached by location; a show asks the game whether to
// display, and a displayed ad is dismissed and closed when it goes away.
#include "platform/ads/simulators.hpp"

#include <set>

namespace platform::ads {

namespace {

class SimulatedChartboost final : public Chartboost {
public:
    explicit SimulatedChartboost(SimulatorCore& core) : core_(core) {}

    void cache_interstitial(std::string_view location) override {
        // Copied because the answer comes later, when the characters behind the view may be gone.
        const std::string at(location);
        core_.record_call(AdNetwork::chartboost, "interstitial.cache", at);
        LoadAnswer answer;
        answer.network = AdNetwork::chartboost;
        answer.kind = AdKind::interstitial;
        answer.filled_name = "didCacheInterstitial";
        answer.failed_name = "didFailToLoadInterstitial";
        answer.detail = at;
        answer.on_filled = [this, at] {
            cached_.insert(at);
            events.didCacheInterstitial.emit(at);
        };
        // Whatever the message says, the game is told NoAdFound. An ad already cached at this
        // location stays cached.
        answer.on_failed = [this, at](const std::string&) { events.didFailToLoadInterstitial.emit(at, CBImpressionError::NoAdFound); };
        core_.answer_load(std::move(answer));
    }

    bool has_interstitial(std::string_view location) const override {
        const bool cached = cached_.contains(std::string(location));
        core_.record_call(AdNetwork::chartboost, "interstitial.has", std::string(location) + ": " + (cached ? "true" : "false"));
        return cached;
    }

    void show_interstitial(std::string_view location) override {
        const std::string at(location);
        const bool cached = cached_.contains(at);
        const std::string refusal = core_.show_refusal(AdNetwork::chartboost, AdKind::interstitial, cached, "nothing cached");
        core_.record_call(AdNetwork::chartboost, "interstitial.show", refusal.empty() ? at : at + ": " + refusal);
        const std::string placement = core_.placement();
        if (!refusal.empty()) {
            const CBImpressionError error = !cached               ? CBImpressionError::NoAdFound
                                            : core_.screen_busy() ? CBImpressionError::ImpressionAlreadyVisible
                                                                  : CBImpressionError::Internal;
            core_.post(ad_event(
                AdNetwork::chartboost, AdKind::interstitial, "didFailToLoadInterstitial", placement,
                [this, at, error] { events.didFailToLoadInterstitial.emit(at, error); }, at + ": " + std::string(to_string(error))));
            return;
        }

        cached_.erase(at);
        core_.reserve_screen(true);
        core_.post(ad_event(
            AdNetwork::chartboost, AdKind::interstitial, "shouldDisplayInterstitial", placement,
            [this, at, placement] { display(at, placement); }, at));
    }

private:
    void display(const std::string& at, const std::string& placement) {
        core_.reserve_screen(false);
        const bool agreed = events.shouldDisplayInterstitial.ask(at);
        if (!agreed) {
            core_.deliver_now(ad_event(AdNetwork::chartboost, AdKind::interstitial, "interstitial.not_displayed", placement, {},
                                       at + ": shouldDisplayInterstitial answered no"));
            return;
        }
        const AdBehaviour behaviour = core_.behaviour(AdNetwork::chartboost, AdKind::interstitial);
        core_.show_overlay(AdNetwork::chartboost, AdKind::interstitial, placement, behaviour, {}, [this, at, placement](bool) {
            post(placement, "didDismissInterstitial", at, [this, at] { events.didDismissInterstitial.emit(at); });
            post(placement, "didCloseInterstitial", at, [this, at] { events.didCloseInterstitial.emit(at); });
        });
        core_.deliver_now(ad_event(
            AdNetwork::chartboost, AdKind::interstitial, "didDisplayInterstitial", placement,
            [this, at] { events.didDisplayInterstitial.emit(at); }, at));
        if (behaviour.leaves_application) post(placement, "didClickInterstitial", at, [this, at] { events.didClickInterstitial.emit(at); });
    }

    void post(const std::string& placement, std::string name, const std::string& at, std::function<void()> deliver) {
        core_.post(ad_event(AdNetwork::chartboost, AdKind::interstitial, std::move(name), placement, std::move(deliver), at));
    }

    SimulatorCore& core_;
    // A set, so caching one location twice still leaves a single ad there, and one show uses it
    // up.
    std::set<std::string, std::less<>> cached_;
};

} // namespace

std::unique_ptr<Chartboost> make_simulated_chartboost(SimulatorCore& core) { return std::make_unique<SimulatedChartboost>(core); }

} // namespace platform::ads

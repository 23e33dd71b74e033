// Private to the simulators: what the four networks share. Behaviours and their seeded
// fills, scripted faults, the queue of answers and events that poll() delivers, and the one
// full-screen ad on screen.
#pragma once

#include "engine/random.hpp"
#include "platform/ads/simulated_ad_networks.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::ads {

inline constexpr std::size_t ad_network_count = 4;
inline constexpr std::size_t ad_kind_count = 3;
using BehaviourTable = std::array<std::array<AdBehaviour, ad_kind_count>, ad_network_count>;

// Which kinds of ad a simulated network offers: AdMob all three, Unity Ads and AppLovin
// interstitials and rewarded ones, Chartboost interstitials.
bool offers(AdNetwork network, AdKind kind);
// "Chartboost has only \"interstitial\"", for refusals of a kind the network does not offer.
std::string offered_kinds(AdNetwork network);

// Throws saying why the fault can never apply as given.
void check_fault(const AdFault& fault);

// An amount as the SDKs print it: 10, 2.5.
std::string amount_text(double amount);

// Something a network delivers from poll(): the answer to a load, or an event of a shown ad.
struct AdEvent {
    AdNetwork network = AdNetwork::admob;
    AdKind kind = AdKind::interstitial;
    std::string name;
    std::string placement;
    std::string detail;
    // Changes the network's state and tells the game's handlers; runs even when nobody is
    // reached, since the SDK's own state changes all the same.
    std::function<void()> deliver;
    // Why the event reaches nobody (no listener object, a destroyed view); empty when it does.
    std::function<std::string()> unreachable;
};

// A load request, answered after the kind's delay with an ad or a failure.
struct LoadAnswer {
    AdNetwork network = AdNetwork::admob;
    AdKind kind = AdKind::interstitial;
    std::string filled_name;
    std::string failed_name;
    std::string detail;  // what the answer is about (a location), before any failure message
    std::string refusal; // when set, the load fails with this message whatever the fill
    std::function<void()> on_filled;
    std::function<void(const std::string& message)> on_failed;
    std::function<std::string()> unreachable;
};

AdEvent ad_event(AdNetwork network, AdKind kind, std::string name, std::string placement, std::function<void()> deliver,
                 std::string detail = {});

class SimulatorCore {
public:
    explicit SimulatorCore(engine::Application& app);

    engine::Application& app() const { return app_; }
    AdTimeline& timeline() const { return timeline_; }
    double now() const;
    // The placement that calls made now belong to.
    std::string placement() const;

    BehaviourTable& behaviours() { return behaviours_; }
    // Throws for a kind the network does not offer.
    AdBehaviour& behaviour(AdNetwork network, AdKind kind);

    void record_call(AdNetwork network, std::string name, std::string detail = {});

    void answer_load(LoadAnswer answer);
    // Delivered at the next poll, with no delay.
    void post(AdEvent event);
    // Only from inside poll(), for what an event causes at once.
    void deliver_now(const AdEvent& event);

    void inject(const AdFault& fault);

    // Why a show of this kind cannot happen now, or empty: no ad (`missing` says so), another
    // ad on screen, or a scripted show failure.
    std::string show_refusal(AdNetwork network, AdKind kind, bool has_ad, std::string missing = "nothing loaded");

    bool screen_busy() const { return overlay_.has_value() || screen_reserved_; }
    // Holds the screen for an ad that is about to appear (Chartboost asks first).
    void reserve_screen(bool reserved) { screen_reserved_ = reserved; }
    // `on_end` runs when the ad has played for its duration, `on_close` when it goes away,
    // told whether it had played to its end.
    void show_overlay(AdNetwork network, AdKind kind, std::string placement, const AdBehaviour& behaviour, std::function<void()> on_end,
                      std::function<void(bool played_to_end)> on_close);
    const std::optional<AdOverlay>& overlay() const { return overlay_; }
    void close_overlay();
    void set_auto_close(bool auto_close) { auto_close_ = auto_close; }

    void poll();

private:
    struct Pending {
        double due = 0;
        std::uint64_t sequence = 0;
        AdEvent event;
        bool answer = false;
        std::optional<FaultKind> fault; // never or out_of_order, acted on when it arrives
    };
    struct Shown {
        double shown_at = 0;
        bool ended = false;
        std::function<void()> on_end;
        std::function<void(bool)> on_close;
    };

    void schedule(AdEvent event, double delay_s, bool answer, std::optional<FaultKind> fault = {});
    std::optional<AdFault> take_fault(AdNetwork network, AdKind kind);
    bool draw_fill(AdNetwork network, AdKind kind);
    void deliver_due(std::uint64_t first, std::uint64_t scheduled_before);
    void arrive(Pending pending);
    void record_event(const AdEvent& event, std::string name);
    void advance_overlay();
    void end_if_played_out();
    void take_down_overlay();

    engine::Application& app_;
    AdTimeline& timeline_;
    BehaviourTable behaviours_{};
    std::array<std::array<engine::Random, ad_kind_count>, ad_network_count> fills_;
    std::vector<AdFault> faults_;
    std::vector<Pending> pending_;
    std::vector<AdEvent> held_; // out-of-order answers waiting for their network's next one
    std::uint64_t next_sequence_ = 0;
    std::optional<AdOverlay> overlay_;
    std::optional<Shown> shown_;
    bool screen_reserved_ = false;
    bool auto_close_ = true;
};

} // namespace platform::ads

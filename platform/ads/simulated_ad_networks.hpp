// The desktop build's ad networks: each load answers after a delay with an ad or a failure,
// a shown ad stays on screen for its duration (the window draws it with a close control
// after a countdown; headless it closes by itself), and a rewarded video ends with a reward
// or a skip. Behaviour comes from a settings file and from tests; scripted faults make a
// network answer late, twice, out of order or never. Every call and event goes to the timeline.
#pragma once

#include "engine/ui/ui_layout.hpp"
#include "platform/ads/ad_networks.hpp"
#include "platform/ads/ad_timeline.hpp"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace platform::ads {

enum class AdKind { banner, interstitial, rewarded };
std::string_view to_string(AdKind kind); // "banner", "interstitial", "rewarded"

enum class Fill { always, never, rate };

// How one kind of ad of one network behaves.
struct AdBehaviour {
    Fill fill = Fill::always;
    double fill_rate = 1.0;    // with Fill::rate: chance of an ad per load, drawn from the run's seed
    double load_delay_s = 0.5; // from the load call to its answer
    std::string no_fill_message = "No fill";
    bool show_fails = false;    // a show that fails at once (Unity: Failed; AdMob: nothing opens)
    bool rewards = true;        // a rewarded video that is watched to the end, else skipped
    double duration_s = 3.0;    // how long a shown ad stays on screen
    double close_after_s = 2.0; // when the window's close control appears
    double reward_amount = 10;
    std::string reward_type = "coins";
    bool leaves_application = false; // the player taps a shown ad and leaves the game
};

enum class FaultKind {
    late,         // the answer comes `delay_s` later than it would
    twice,        // the answer comes, then the same answer again
    out_of_order, // the answer is held back until the next answer of that network has come
    never,        // no answer at all
};

// Applies to the next `count` answers of one network's kind of ad.
struct AdFault {
    AdNetwork network = AdNetwork::admob;
    AdKind kind = AdKind::interstitial;
    FaultKind fault = FaultKind::late;
    double delay_s = 0;
    int count = 1;
};

// A shown full-screen ad, for the window to draw and close.
struct AdOverlay {
    AdNetwork network = AdNetwork::admob;
    AdKind kind = AdKind::interstitial;
    std::string placement;
    double shown_for_s = 0;   // since it appeared, unscaled time
    double close_after_s = 0; // the close control shows from then on
    double duration_s = 0;    // headless, it closes itself then
    bool closable() const { return shown_for_s >= close_after_s; }
};

struct BannerOnScreen {
    BannerSize size = BannerSize::standard;
    AdPosition position = AdPosition::Bottom;
    std::string unit_id;
};

// A banner in canvas units of the whole screen: a standard one is 320 x 50, a smart one as
// wide as the screen and as tall.
inline constexpr float banner_height_units = 50;
inline constexpr float standard_banner_width_units = 320;

// The bands along the top and bottom edges that these banners take (a centred banner takes
// none: no band keeps it off the screens).
engine::ScreenInsets banner_insets(const std::vector<BannerOnScreen>& banners);

class SimulatedAdNetworks {
public:
    explicit SimulatedAdNetworks(engine::Application& app);
    ~SimulatedAdNetworks();
    SimulatedAdNetworks(const SimulatedAdNetworks&) = delete;
    SimulatedAdNetworks& operator=(const SimulatedAdNetworks&) = delete;

    AdNetworks networks();

    AdBehaviour& behaviour(AdNetwork network, AdKind kind);
    // {"AdMob": {"interstitial": {"fill": "always" | "never" | 0.7, "load_delay_s": 0.5, ...}}, ...}
    // Throws with the offending key named; nothing changes on a refused document.
    void load_settings(const nlohmann::json& settings);
    void load_settings_file(const std::filesystem::path& file);

    void inject(AdFault fault);
    // {"faults": [{"network": "AdMob", "kind": "interstitial", "fault": "late", "delay_s": 2, "count": 1}]}
    void load_faults_file(const std::filesystem::path& file);

    // In the window build the player closes ads; headless they close after their duration.
    void set_auto_close(bool auto_close);
    const std::optional<AdOverlay>& overlay() const;
    // The player's close (or a test's): rewarded videos closed before their end count as skipped.
    void close_overlay();
    // The AdMob banners on screen now (loaded, shown, not destroyed), oldest first, for the window to draw.
    std::vector<BannerOnScreen> banners_on_screen() const;
    // The banners shown and not destroyed, with an ad or still waiting for one. Their bands are
    // the application's screen insets from the next frame on, so a band is kept from the show
    // and the screens do not jump when the ad arrives.
    std::vector<BannerOnScreen> banners_shown() const;

    // Delivers what is due at the application's current unscaled time; the application's
    // frame calls this, tests may too.
    void poll();

    AdTimeline& timeline();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The running application's simulators, made on first use with the bundled settings
// (content folder "ads/ad_networks.json" when present) and polled by its frame.
SimulatedAdNetworks& simulated_ad_networks(engine::Application& app);

} // namespace platform::ads

// The desktop build's four simulated networks on one core, polled by the application's
// frame, and the application's own set made with the bundled settings.
#include "platform/ads/simulated_ad_networks.hpp"

#include "engine/application.hpp"
#include "platform/ads/simulated_ad_settings.hpp"
#include "platform/ads/simulators.hpp"

#include <stdexcept>

namespace platform::ads {

std::string_view to_string(AdKind kind) {
    switch (kind) {
    case AdKind::banner:
        return "banner";
    case AdKind::interstitial:
        return "interstitial";
    case AdKind::rewarded:
        return "rewarded";
    }
    return "interstitial";
}

struct SimulatedAdNetworks::State : engine::FrameService {
    explicit State(engine::Application& app)
        : app(app), core(app), admob(make_simulated_admob(core)), unity(make_simulated_unity_ads(core)),
          applovin(make_simulated_applovin(core)), chartboost(make_simulated_chartboost(core)) {
        app.add_frame_service(*this);
    }
    ~State() override { app.remove_frame_service(*this); }

    void poll() override;

    engine::Application& app;
    // Must stay declared above the simulators: they are built from it, and members are destroyed
    // in reverse order, so it outlives them.
    SimulatorCore core;
    std::unique_ptr<Admob> admob;
    std::unique_ptr<UnityAds> unity;
    std::unique_ptr<AppLovin> applovin;
    std::unique_ptr<Chartboost> chartboost;
};

engine::ScreenInsets banner_insets(const std::vector<BannerOnScreen>& banners) {
    engine::ScreenInsets insets;
    for (const BannerOnScreen& banner : banners) {
        switch (banner.position) {
        case AdPosition::Top:
        case AdPosition::TopLeft:
        case AdPosition::TopRight:
            insets.top = banner_height_units;
            break;
        case AdPosition::Bottom:
        case AdPosition::BottomLeft:
        case AdPosition::BottomRight:
            insets.bottom = banner_height_units;
            break;
        case AdPosition::Center:
            break;
        }
    }
    return insets;
}

namespace {

std::vector<BannerOnScreen> list_banners(const Admob& admob, bool with_ad_only) {
    std::vector<BannerOnScreen> listed;
    for (const auto& banner : simulated_admob_banners(admob)) {
        // The looser test leaves out whether an ad has arrived, which lets a waiting banner hold
        // its band.
        const bool listed_now = with_ad_only ? simulated_banner_on_screen(*banner) : banner->visible() && !banner->destroyed();
        if (listed_now) listed.push_back({banner->size(), banner->position(), banner->unit_id()});
    }
    return listed;
}

} // namespace

void SimulatedAdNetworks::State::poll() {
    core.poll();
    // Comes after the core's poll, so a banner shown or hidden by an event of this frame already
    // counts. The whole value is replaced each time, so anything written to the insets elsewhere
    // lasts only until the next poll.
    engine::screen_insets(app) = banner_insets(list_banners(*admob, false));
}

SimulatedAdNetworks::SimulatedAdNetworks(engine::Application& app) : state_(std::make_unique<State>(app)) {}

SimulatedAdNetworks::~SimulatedAdNetworks() = default;

AdNetworks SimulatedAdNetworks::networks() {
    return {state_->admob.get(), state_->unity.get(), state_->applovin.get(), state_->chartboost.get()};
}

AdBehaviour& SimulatedAdNetworks::behaviour(AdNetwork network, AdKind kind) { return state_->core.behaviour(network, kind); }

void SimulatedAdNetworks::load_settings(const nlohmann::json& settings) {
    // The new behaviours are complete before the assignment, so a throw while reading leaves the
    // current ones as they were.
    state_->core.behaviours() = read_ad_settings(settings, state_->core.behaviours());
}

void SimulatedAdNetworks::load_settings_file(const std::filesystem::path& file) {
    // Outside the try, so an error from reading the file passes on as it is; only a refusal of its
    // contents gets the path put in front here.
    const nlohmann::json settings = read_json_file(file, "ad settings");
    try {
        load_settings(settings);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(file.string() + ": " + e.what());
    }
}

void SimulatedAdNetworks::inject(AdFault fault) { state_->core.inject(fault); }

void SimulatedAdNetworks::load_faults_file(const std::filesystem::path& file) {
    std::vector<AdFault> faults;
    try {
        faults = read_ad_faults(read_json_file(file, "ad faults"));
        for (std::size_t i = 0; i < faults.size(); ++i) {
            try {
                check_fault(faults[i]);
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument("ad faults, fault " + std::to_string(i + 1) + ": " + e.what());
            }
        }
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(file.string() + ": " + e.what());
    }
    for (const AdFault& fault : faults)
        state_->core.inject(fault);
}

void SimulatedAdNetworks::set_auto_close(bool auto_close) { state_->core.set_auto_close(auto_close); }

const std::optional<AdOverlay>& SimulatedAdNetworks::overlay() const { return state_->core.overlay(); }

void SimulatedAdNetworks::close_overlay() { state_->core.close_overlay(); }

std::vector<BannerOnScreen> SimulatedAdNetworks::banners_on_screen() const { return list_banners(*state_->admob, true); }

std::vector<BannerOnScreen> SimulatedAdNetworks::banners_shown() const { return list_banners(*state_->admob, false); }

void SimulatedAdNetworks::poll() { state_->poll(); }

AdTimeline& SimulatedAdNetworks::timeline() { return state_->core.timeline(); }

namespace {

struct ApplicationAdSimulators {
    std::unique_ptr<SimulatedAdNetworks> networks;
};

} // namespace

SimulatedAdNetworks& simulated_ad_networks(engine::Application& app) {
    auto& simulators = app.class_wide<ApplicationAdSimulators>();
    if (simulators.networks) return *simulators.networks;
    // Stored before the settings are read, so a failed load still leaves a working set, and later
    // calls return it without trying the file again.
    simulators.networks = std::make_unique<SimulatedAdNetworks>(app);
    const std::filesystem::path bundled = app.config().content_dir / "ads" / "ad_networks.json";
    if (!std::filesystem::exists(bundled)) return *simulators.networks;
    // A broken bundled file must not stop the game: the built-in behaviours stand, and the log says why.
    try {
        simulators.networks->load_settings_file(bundled);
    } catch (const std::exception& e) {
        app.log().error(std::string("the bundled ad settings were not used: ") + e.what());
    }
    return *simulators.networks;
}

} // namespace platform::ads

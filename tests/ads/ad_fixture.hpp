// A tiny advertising scene built in code: the configuration object with the adapters, the
// connectivity check and the rewarded-video caller under it, placement panels and buttons
// made on demand, the simulated networks, remote settings and device network set by each
// test, and looks at the timeline, the store, the log, toasts and the messages received.
#pragma once

#include "support/probe.hpp"

#include "ads/ads_caller_tk.hpp"
#include "ads/assign_ad_ids_tk.hpp"
#include "ads/chart_boost_listeners_tk.hpp"
#include "ads/check_internet_connectivity_tk.hpp"
#include "ads/intiize_lovin_tk.hpp"
#include "ads/intitialize_admob_ads_tk.hpp"
#include "ads/register_ads_components.hpp"
#include "ads/watch_rewarded_video_ad_tk.hpp"
#include "engine/application.hpp"
#include "kit/guard.hpp"
#include "platform/ads/ad_timeline.hpp"
#include "platform/ads/simulated_ad_networks.hpp"
#include "platform/device_network.hpp"
#include "platform/remote_settings.hpp"
#include "platform/toast.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// Every message of the rewarded-video layer that reaches its object, in order.
class MessageRecorder : public engine::Component {
public:
    static constexpr std::string_view type_name = "MessageRecorder";
    static void describe(engine::ClassBuilder<MessageRecorder>& c) {
        c.operation("VideoWatches", &MessageRecorder::VideoWatches).operation("RewardedVideoFailed", &MessageRecorder::RewardedVideoFailed);
    }

    std::vector<std::string> received;
    void VideoWatches() { received.push_back("VideoWatches"); }
    void RewardedVideoFailed() { received.push_back("RewardedVideoFailed"); }
};

// The run's exception reporter, keeping what the guards hand it.
class RecordingReporter : public engine::Component, public kit::ExceptionReporter {
public:
    static constexpr std::string_view type_name = "RecordingReporter";

    struct Report {
        std::string exception;
        std::string function;
    };
    std::vector<Report> reports;

    void awake() override { kit::install_reporter(app(), object(), *this); }
    void SendExceptionEmail(const std::string& exception, const std::string& function) override {
        reports.push_back({exception, function});
    }
};

using platform::ads::AdKind;
using platform::ads::AdNetwork;

// One run of the application with the ad layer; a table of cases makes one per case.
class AdWorld {
public:
    static constexpr double frame_seconds = 0.05;

    AdWorld() : app(config()) {
        register_ads_components();
        platform::json_remote_settings(app).load_text("{}", "test");
        device().settings() = platform::DeviceNetworkSettings{};
        // Every test says which networks have ads; nothing fills unless it does.
        for (AdNetwork network : {AdNetwork::admob, AdNetwork::unity, AdNetwork::applovin})
            for (AdKind kind : {AdKind::interstitial, AdKind::rewarded})
                no_fill(network, kind);
        no_fill(AdNetwork::admob, AdKind::banner);
        no_fill(AdNetwork::chartboost, AdKind::interstitial);
        reporter = &app.world().create("reporter").add<RecordingReporter>();
        app.world().keep_across_scene_loads(reporter->object());
    }

    // An empty content folder: no bundled ad, device or remote settings.
    static engine::ApplicationConfig config() { return test_config(std::filesystem::path(ZM_SOURCE_DIR) / "tests/ads/fixtures"); }

    // ---- the world around the ad layer ----

    platform::ads::SimulatedAdNetworks& sim() { return platform::ads::simulated_ad_networks(app); }
    platform::ads::AdBehaviour& behaviour(AdNetwork network, AdKind kind) { return sim().behaviour(network, kind); }
    void fill(AdNetwork network, AdKind kind) { behaviour(network, kind).fill = platform::ads::Fill::always; }
    void no_fill(AdNetwork network, AdKind kind) { behaviour(network, kind).fill = platform::ads::Fill::never; }

    void remote(std::string_view key, nlohmann::json value) { platform::json_remote_settings(app).set(key, std::move(value)); }
    platform::DeviceNetwork& device() { return platform::device_network(app); }
    void reply_ms(std::optional<int> ms) { device().settings().simulated_reply_ms = ms; }
    void unreachable() { device().settings().reachability = platform::NetworkReachability::NotReachable; }

    // ---- the ad objects ----

    struct Rig {
        AssignAdIds_TK* config = nullptr;
        IntitializeAdmobAds_TK* admob = nullptr;
        IntiizeLovin_TK* lovin = nullptr;
        ChartBoostListeners_TK* chartboost = nullptr;
        CheckInternetConnectivity_TK* check = nullptr;
        WatchRewardedVideoAd_TK* watch = nullptr;
    };

    // The configuration object and everything under it; `designer` sets its designer values
    // before its start step runs in the next frame.
    Rig& build(const std::function<void(AssignAdIds_TK&)>& designer = {}) {
        engine::World& world = app.world();
        engine::Object& root = world.create("AdsManager");
        rig.config = &root.add<AssignAdIds_TK>();
        rig.config->admobBanner = "designer-banner";
        rig.config->admobInterstial = "designer-interstitial";
        rig.config->admobRewarded = "designer-rewarded";
        rig.config->unityId = "designer-game";
        rig.config->LovinID = "designer-key";
        if (designer) designer(*rig.config);
        rig.admob = &world.create("Admob", &root).add<IntitializeAdmobAds_TK>();
        rig.lovin = &world.create("AppLovinListener", &root).add<IntiizeLovin_TK>();
        rig.chartboost = &world.create("ChartBoost", &root).add<ChartBoostListeners_TK>();
        rig.check = &world.create("Connectivity", &root).add<CheckInternetConnectivity_TK>();
        rig.watch = &world.create("RewardedCaller", &root).add<WatchRewardedVideoAd_TK>();
        app.frame(frame_seconds);
        return rig;
    }

    // Builds, lets the loads of the start steps answer, and spends the first placement of
    // the run, which never shows an ad.
    Rig& build_past_first_placement(const std::function<void(AssignAdIds_TK&)>& designer = {}) {
        build(designer);
        run(1.0);
        AdsCaller_TK& first = placement("first_panel", Adspref::Menu);
        first.object().set_active(true);
        run(0.5);
        return rig;
    }

    // A panel carrying a placement caller, switched off until the test shows it.
    AdsCaller_TK& placement(const std::string& name, Adspref type, bool isSplash = false) {
        engine::Object& panel = app.world().create(name);
        panel.set_active(false);
        auto& caller = panel.add<AdsCaller_TK>();
        caller.AdsType = type;
        caller.isSplash = isSplash;
        return caller;
    }

    // Shows the panel and runs until the ping has been answered.
    void fire(AdsCaller_TK& caller) {
        caller.object().set_active(false);
        caller.object().set_active(true);
        run(0.1);
    }

    void run(double seconds) {
        const long frames = std::lround(seconds / frame_seconds);
        for (long i = 0; i < frames; ++i)
            app.frame(frame_seconds);
    }

    // ---- looks ----

    const std::vector<platform::ads::TimelineEntry>& timeline() { return platform::ads::ad_timeline(app).entries(); }
    std::size_t mark() { return timeline().size(); }

    // SDK calls of that name made since `from`.
    int calls(AdNetwork network, std::string_view name, std::size_t from = 0) {
        const std::string wanted(platform::ads::to_string(network));
        const auto& entries = timeline();
        return static_cast<int>(
            std::count_if(entries.begin() + static_cast<long>(std::min(from, entries.size())), entries.end(), [&](const auto& e) {
                return e.kind == platform::ads::TimelineKind::call && e.network == wanted && e.name == name;
            }));
    }
    // SDK calls of that name made for a placement since `from`.
    int calls_for(std::string_view placement, AdNetwork network, std::string_view name, std::size_t from) {
        const std::string wanted(platform::ads::to_string(network));
        const auto& entries = timeline();
        return static_cast<int>(
            std::count_if(entries.begin() + static_cast<long>(std::min(from, entries.size())), entries.end(), [&](const auto& e) {
                return e.kind == platform::ads::TimelineKind::call && e.network == wanted && e.name == name && e.placement == placement;
            }));
    }
    std::vector<std::string> call_details(AdNetwork network, std::string_view name) {
        std::vector<std::string> details;
        for (const auto& e : timeline())
            if (e.kind == platform::ads::TimelineKind::call && e.network == platform::ads::to_string(network) && e.name == name)
                details.push_back(e.detail);
        return details;
    }
    // "name: detail" of the decisions since `from`.
    std::vector<std::string> decisions(std::size_t from = 0) {
        std::vector<std::string> found;
        const auto& entries = timeline();
        for (std::size_t i = from; i < entries.size(); ++i)
            if (entries[i].kind == platform::ads::TimelineKind::decision)
                found.push_back(entries[i].placement + " " + entries[i].name + (entries[i].detail.empty() ? "" : ": " + entries[i].detail));
        return found;
    }

    // The network whose full-screen ad is on screen now.
    std::optional<AdNetwork> on_screen() {
        const auto& overlay = sim().overlay();
        if (!overlay) return std::nullopt;
        return overlay->network;
    }

    // The toasts shown, oldest first, from the `from`-th on.
    std::vector<std::string> toast_texts(std::size_t from = 0) {
        std::vector<std::string> texts;
        const auto& history = platform::toasts(app).history();
        for (std::size_t i = from; i < history.size(); ++i)
            texts.push_back(history[i].text);
        return texts;
    }
    std::size_t toast_count() { return platform::toasts(app).history().size(); }
    bool logged(std::string_view line) {
        const auto& recent = app.log().recent();
        return std::any_of(recent.begin(), recent.end(), [&](const auto& entry) { return entry.second == line; });
    }
    int logged_count(std::string_view line) {
        const auto& recent = app.log().recent();
        return static_cast<int>(std::count_if(recent.begin(), recent.end(), [&](const auto& entry) { return entry.second == line; }));
    }

    engine::Application app;
    Rig rig;
    RecordingReporter* reporter = nullptr;
};

class AdScene : public ::testing::Test, public AdWorld {};

inline std::string name_of(std::optional<AdNetwork> network) {
    return network ? std::string(platform::ads::to_string(*network)) : std::string("nothing");
}

} // namespace test

// The runner's ad settings and the ad report at the end of a run.
#include "app/ad_session.hpp"

#include "ads/ad_report.hpp"
#include "engine/application.hpp"
#include "platform/ads/ad_timeline.hpp"
#include "platform/ads/simulated_ad_networks.hpp"
#include "platform/device_network.hpp"
#include "platform/remote_settings.hpp"
#include "platform/toast.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace app {

namespace {

// Carries the runner's ad options into the platform's simulators before a run and reports what
// they recorded after it. Each function looks its platform object up from the application, so
// nothing is kept here between calls. In apply_ad_options files are loaded before single values
// are set, and a refused input ends in an exception. The reporting half only reads: the timeline
// feeds both the written timeline and the ad report, and the toast history is read through a
// position the caller keeps.
bool is_address(const std::string& source) { return source.find("://") != std::string::npos; }

void apply_remote_value(platform::JsonRemoteSettings& settings, const std::string& assignment) {
    // Only the first equals sign splits, so "a=b=c" sets key "a" to "b=c". An empty key is
    // refused; an empty value is accepted and stays empty text.
    const auto equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0) throw std::runtime_error("--remote wants KEY=VALUE, not \"" + assignment + "\"");
    const std::string key = assignment.substr(0, equals);
    const std::string text = assignment.substr(equals + 1);
    // With exceptions turned off, text that is not JSON comes back as a discarded value instead of
    // throwing.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    // Only scalars keep their JSON type: 3 becomes a number and true a boolean, while abc, [1] and
    // {"a":1} are all stored as plain text.
    if (value.is_discarded() || value.is_object() || value.is_array()) value = text;
    settings.set(key, std::move(value));
}

} // namespace

void apply_ad_options(engine::Application& app, const AdOptions& options) {
    auto& networks = platform::ads::simulated_ad_networks(app);
    if (!options.ad_networks_file.empty()) networks.load_settings_file(options.ad_networks_file);
    if (!options.ad_faults_file.empty()) networks.load_faults_file(options.ad_faults_file);

    auto& device = platform::device_network(app);
    if (!options.device_file.empty()) device.load_settings_file(options.device_file);
    // Set after the device file is loaded, so the flag overrides the reachability the file gives.
    if (options.unreachable) device.settings().reachability = platform::NetworkReachability::NotReachable;

    auto& remote = platform::json_remote_settings(app);
    // The address test comes first, so an address is never tried as a path.
    if (is_address(options.remote_settings))
        remote.fetch(options.remote_settings);
    else if (!options.remote_settings.empty() && !remote.load_file(options.remote_settings))
        throw std::runtime_error("the remote settings file " + options.remote_settings + " was refused (the log says why)");
    for (const auto& assignment : options.remote_values)
        apply_remote_value(remote, assignment);
}

void finish_ad_session(engine::Application& app, const AdOptions& options, std::ostream& out) {
    const auto& timeline = platform::ads::ad_timeline(app);
    if (options.timeline_file == "-") {
        out << "ad timeline:\n";
        timeline.write(out);
    } else if (!options.timeline_file.empty()) {
        // Opening replaces an existing file. When it fails, the exception leaves before the ad
        // report is printed.
        std::ofstream file(options.timeline_file);
        if (!file) throw std::runtime_error("cannot write the ad timeline to " + options.timeline_file);
        timeline.write(file);
    }
    if (options.ad_report) {
        out << "ad report:\n";
        write_ad_report(timeline, out);
    }
}

std::vector<std::string> take_toast_lines(engine::Application& app, std::size_t& reported) {
    std::vector<std::string> lines;
    const auto& history = platform::toasts(app).history();
    // The caller's counter is the position in the history and must be passed back unchanged: at 3
    // with 5 toasts recorded, this returns the fourth and fifth and leaves it at 5.
    for (; reported < history.size(); ++reported)
        lines.push_back("toast \"" + history[reported].text + "\"");
    return lines;
}

} // namespace app

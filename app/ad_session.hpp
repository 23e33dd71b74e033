// The runner's ad settings: which networks fill, which faults to play, what the device
// network does and what the remote settings say, and the timeline and ad report at the end.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace app {

struct AdOptions {
    std::filesystem::path ad_networks_file; // simulator behaviour (empty: the bundled one)
    std::filesystem::path ad_faults_file;
    std::filesystem::path device_file;      // reachability and ping (empty: the bundled one)
    std::string remote_settings;            // a file or an address (empty: the bundled file)
    std::vector<std::string> remote_values; // KEY=VALUE, VALUE read as JSON when it parses, else text
    bool unreachable = false;
    std::string timeline_file; // "-" prints the timeline with the report
    bool ad_report = false;
};

// Applies the options to a new application before its first scene loads; throws
// std::runtime_error naming the file or value that was refused.
void apply_ad_options(engine::Application& app, const AdOptions& options);

// Writes the timeline and prints the ad report, as asked.
void finish_ad_session(engine::Application& app, const AdOptions& options, std::ostream& out);

// The toasts shown since the last call, oldest first, as report lines.
std::vector<std::string> take_toast_lines(engine::Application& app, std::size_t& reported);

} // namespace app

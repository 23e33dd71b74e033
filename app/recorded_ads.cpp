// Keeping a run's ad settings as texts and giving them back as files.
#include "app/recorded_ads.hpp"

#include "app/whole_file.hpp"

#include <fstream>
#include <stdexcept>

namespace app {

namespace {

namespace fs = std::filesystem;

std::string text_of(const fs::path& given, const fs::path& bundled) {
    const fs::path& file = given.empty() ? bundled : given;
    if (file.empty() || !fs::exists(file)) return {};
    std::optional<std::string> text = read_whole_file(file);
    if (!text) throw std::runtime_error("cannot read " + file.string() + " for the recording");
    return std::move(*text);
}

fs::path file_of(const std::string& text, const fs::path& folder, const char* name) {
    if (text.empty()) return {};
    const fs::path file = folder / name;
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string() + " for the replay");
    return file;
}

} // namespace

RecordedAds record_ads(const AdOptions& options, const fs::path& content_dir) {
    if (options.remote_settings.find("://") != std::string::npos)
        throw std::runtime_error("a recording cannot keep remote settings fetched from " + options.remote_settings +
                                 "; save them to a file and give that to --remote-settings");
    RecordedAds ads;
    ads.ad_networks = text_of(options.ad_networks_file, content_dir / "ads" / "ad_networks.json");
    ads.ad_faults = text_of(options.ad_faults_file, {});
    ads.device = text_of(options.device_file, content_dir / "settings" / "device.json");
    ads.remote_settings = text_of(options.remote_settings, content_dir / "settings" / "remote_settings.json");
    ads.remote_values = options.remote_values;
    ads.unreachable = options.unreachable;
    return ads;
}

AdOptions replay_ads(const RecordedAds& ads, const fs::path& folder) {
    fs::create_directories(folder);
    AdOptions options;
    options.ad_networks_file = file_of(ads.ad_networks, folder, "ad_networks.json");
    options.ad_faults_file = file_of(ads.ad_faults, folder, "ad_faults.json");
    options.device_file = file_of(ads.device, folder, "device.json");
    options.remote_settings = file_of(ads.remote_settings, folder, "remote_settings.json").string();
    options.remote_values = ads.remote_values;
    options.unreachable = ads.unreachable;
    return options;
}

} // namespace app

// The rotating promotion panels under test: the real panel templates in an application
// whose persistent folder is fresh, with the "server" a folder read through file addresses,
// so every picture a panel fetches can be told from the one it had cached.
#pragma once

#include "app/register_all_components.hpp"
#include "engine/application.hpp"
#include "engine/ui/button.hpp"
#include "platform/temp_folder.hpp"
#include "platform/url_opener.hpp"
#include "platform/web_request.hpp"
#include "promo/promo_config.hpp"
#include "promo/sample_promotion.hpp"
#include "support/probe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::string read_file_text(const std::filesystem::path& path) {
    const Bytes bytes = read_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class PromoPanelTest : public ::testing::Test {
protected:
    PromoPanelTest() {
        register_all_components();
        promo::PromoConfig& config = promo::promo_config();
        config.gifAdsDropboxLink = promo::file_url(site.path() / "gif.json");
        config.nativeAdsLink = promo::file_url(site.path() / "native.json");
        config.loadingScreenLink = promo::file_url(site.path() / "page.json");
    }

    TempFolder data;
    TempFolder site;
    platform::RecordingUrlOpener opener;
    std::vector<std::string> lines;
    engine::Application app{config()};

    // A descriptor listing apps "com.example.app<i>" whose pictures are site files "<i><extension>".
    std::string descriptor(int version, int apps, const std::string& extension) const {
        std::ostringstream out;
        out << "{\"Version\": " << version << ", \"AppsList-Android\": [";
        for (int i = 0; i < apps; ++i)
            out << (i ? ", " : "") << R"({"AppTitle": "App )" << i << R"(", "IconUrl": ")"
                << promo::file_url(site.path() / (std::to_string(i) + extension)) << R"(", "Id": "com.example.app)" << i << "\"}";
        out << "]}";
        return out.str();
    }

    void step(int frames = 1, double seconds = 0.25) {
        for (int i = 0; i < frames; ++i) {
            app.frame(seconds);
            platform::web_requests().wait(std::chrono::milliseconds(1));
        }
    }
    // The first frame, whose start steps start the panel; the rotation counts from its time.
    void start() {
        step();
        started = app.time().time();
    }
    // Frames until `seconds` of game time have passed since the panel started.
    void run_to_after_start(double seconds) {
        while (app.time().time() + 1e-9 < started + seconds)
            step();
    }
    double started = 0;

    // Frames until game time reaches `time`.
    void run_to(double time) {
        while (app.time().time() + 1e-9 < time)
            step();
    }

    int count_lines(const std::string& prefix) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    bool logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    // What pressing the button would open; empty when it carries no run-time action.
    std::string link_of(engine::Button& button) {
        opener.clear();
        button.click();
        return opener.links().empty() ? std::string() : opener.links().back();
    }

private:
    engine::ApplicationConfig config() {
        engine::ApplicationConfig c = test_config();
        c.persistent_dir = data.path();
        c.url_opener = &opener;
        c.log_sink = [this](engine::LogType, const std::string& line) { lines.push_back(line); };
        return c;
    }
};

} // namespace test

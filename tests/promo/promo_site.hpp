// A promotion site on 127.0.0.1 for the promotion tests: descriptors and pictures served by
// path, every request recorded, and an application whose persistent folder is a fresh one.
#pragma once

#include "engine/application.hpp"
#include "platform/loopback_server.hpp"
#include "platform/png_codec.hpp"
#include "platform/sample_art.hpp"
#include "platform/temp_folder.hpp"
#include "platform/url_opener.hpp"
#include "platform/web_request.hpp"
#include "promo/promo_config.hpp"
#include "support/probe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace test {

// Served picture i is (8 + i) pixels wide, so a shown sprite tells which file it came from.
inline std::string served_png(int index) {
    const auto bytes = *platform::make_sample_picture_png(8 + index, 4, static_cast<std::uint32_t>(index));
    return std::string(bytes.begin(), bytes.end());
}

class PromoSite {
public:
    PromoSite() {
        auto& r = server_.routes();
        r.Get(R"(/([A-Za-z0-9_.]+\.json))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            requests_.push_back(req.path);
            const auto found = documents_.find(req.path);
            if (found == documents_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(found->second, "application/json");
        });
        r.Get(R"(/img/(\d+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(req.path);
            }
            res.set_content(served_png(std::stoi(req.matches[1])), "image/png");
        });
        server_.start();
    }

    void serve(const std::string& path, std::string text) {
        std::lock_guard lock(mutex_);
        documents_[path] = std::move(text);
    }
    std::string url(const std::string& path) const { return server_.url(path); }

    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<std::string> requests_starting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& path : requests())
            if (path.rfind(prefix, 0) == 0) found.push_back(path);
        return found;
    }

    // A descriptor listing apps "com.example.app<i>" with pictures /img/<i>.png.
    std::string descriptor(int version, int apps) const {
        std::ostringstream out;
        out << "{\"Version\": " << version << ", \"AppsList-Android\": [";
        for (int i = 0; i < apps; ++i)
            out << (i ? ", " : "") << R"({"AppTitle": "App )" << i << R"(", "IconUrl": ")" << url("/img/" + std::to_string(i) + ".png")
                << R"(", "Id": "com.example.app)" << i << "\"}";
        out << "]}";
        return out.str();
    }

private:
    LoopbackServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> documents_;
    std::vector<std::string> requests_;
};

// The application under test, logging into a list, with a recording link opener.
class PromoApp {
public:
    explicit PromoApp(const TempFolder& data) : app_(config(data)) {}

    engine::Application& app() { return app_; }
    platform::RecordingUrlOpener& opener() { return opener_; }
    const std::vector<std::string>& lines() const { return lines_; }
    bool logged(const std::string& line) const { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); }
    bool logged_starting(const std::string& prefix) const {
        return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }

    void frame() {
        app_.frame(1.0 / 60);
        platform::web_requests().wait(std::chrono::milliseconds(2));
    }
    // Frames until `done` holds; the bound only keeps a broken build from hanging.
    template <class Done> bool run_until(Done done) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done() && std::chrono::steady_clock::now() < give_up)
            frame();
        return done();
    }
    // At least one frame (start steps run in it), then frames until no routine and no transfer is left.
    bool settle() {
        frame();
        return run_until([this] { return app_.scheduler().running_count() == 0 && platform::web_requests().active_count() == 0; });
    }

private:
    engine::ApplicationConfig config(const TempFolder& data) {
        engine::ApplicationConfig c = test_config();
        c.persistent_dir = data.path();
        c.url_opener = &opener_;
        c.log_sink = [this](engine::LogType, const std::string& line) { lines_.push_back(line); };
        return c;
    }

    platform::RecordingUrlOpener opener_;
    std::vector<std::string> lines_;
    engine::Application app_;
};

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace test

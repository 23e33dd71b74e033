// A component that records every lifecycle call it gets, for pinning the engine's order.
#pragma once

#include "engine/application.hpp"
#include "engine/object.hpp"

#include <string>
#include <vector>

namespace test {

// Shared by all probes of one test: "<object>.<step>" in call order.
inline std::vector<std::string>& probe_log() {
    static std::vector<std::string> log;
    return log;
}

class Probe : public engine::Component {
public:
    static constexpr std::string_view type_name = "Probe";
    static void describe(engine::ClassBuilder<Probe>& c);

    std::string label;

    void awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void physics_step() override { note("physics"); }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
    void ping() { note("ping"); }
    void say(std::string text) { note("say " + text); }

private:
    void note(const std::string& step) { probe_log().push_back((label.empty() ? object().name() : label) + "." + step); }
};

// A probe whose start runs before every other start.
class EarlyProbe : public Probe {
public:
    static constexpr std::string_view type_name = "EarlyProbe";
    static void describe(engine::ClassBuilder<EarlyProbe>& c) { c.execution_order(-100); }
};

// An application with an in-memory store and the test's scene folder, logging into a list.
inline engine::ApplicationConfig test_config(std::filesystem::path content_dir = ZM_DATA_DIR) {
    engine::ApplicationConfig config;
    config.content_dir = std::move(content_dir);
    config.memory_store = true;
    config.persistent_dir = std::filesystem::temp_directory_path() / "zm-test-unused";
    config.log_sink = [](engine::LogType, const std::string&) {};
    return config;
}

} // namespace test

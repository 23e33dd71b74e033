// An application with its own simulated ad networks (built-in behaviours: always fill,
// answers after 0.5 s, ads on screen for 3 s), frames to drive them, and the timeline's
// events of one network by name.
#pragma once

#include "platform/ads/simulated_ad_networks.hpp"
#include "support/probe.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

class AdSimulatorTest : public ::testing::Test {
protected:
    engine::Application app{test_config()};
    platform::ads::SimulatedAdNetworks sims{app};
    platform::ads::AdNetworks networks = sims.networks();
    std::vector<std::string> heard; // what the test's handlers were told, in order

    // Frames of `step` seconds until `seconds` have passed.
    void run(double seconds, double step = 0.1) {
        for (double passed = 0; passed < seconds - 1e-9; passed += step)
            app.frame(step);
    }

    std::vector<std::string> event_names(platform::ads::AdNetwork network) {
        std::vector<std::string> names;
        for (const auto& entry : platform::ads::ad_timeline(app).entries())
            if (entry.kind == platform::ads::TimelineKind::event && entry.network == to_string(network)) names.push_back(entry.name);
        return names;
    }

    void hear(platform::ads::Signal<>& signal, std::string name) {
        signal.add(this, [this, name] { heard.push_back(name); });
    }
};

} // namespace test

// The decisions the placements and the rewarded-video caller write to the ad timeline, so
// the ad report can tell a designer why an ad did or did not appear. Diagnostics only:
// recording one never changes what the layer does.
#pragma once

#include "kit/guard.hpp"

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace engine {
class Application;
}

namespace platform {
class Ping;
}

namespace ads::decision {

// Opens a firing of a placement; the detail says what fired it ("enabled", "CallInterstitialAd").
inline constexpr std::string_view fired = "fired";
// The firing waits for the connectivity check; the answer continues it.
inline constexpr std::string_view ping_requested = "ping requested";
inline constexpr std::string_view ping_dropped = "ping dropped";
inline constexpr std::string_view ping_answered = "ping answered";
inline constexpr std::string_view ping_slow = "ping slow or dropped";

// Outcomes: each ends its firing.
inline constexpr std::string_view skipped = "skipped";             // detail: why
inline constexpr std::string_view shown = "shown";                 // detail: the network
inline constexpr std::string_view nothing_shown = "nothing shown"; // detail: why, may be empty
inline constexpr std::string_view limit_reached = "limit reached"; // detail: which limit
inline constexpr std::string_view failed = "failed";               // detail: the exception's message

bool is_outcome(std::string_view name);

} // namespace ads::decision

namespace ads {

// Any other name is a step of the chain, written "name (detail)" by the report.
void decide(engine::Application& app, std::string_view placement, std::string_view name, std::string detail = {});

// A number in the decision texts, as short as it reads: "10", "2.5".
std::string shortest_number(double value);

// "30 ms", "no reply within 1 s", "reply after 150 ms, 120 ms or more is too slow".
std::string describe_ping(const platform::Ping* ping, bool answer, float time_out, int too_slow_ms);

// Runs `body`; a failure is written to the timeline and goes on to the caller.
template <class Body> void noting_failure(engine::Application& app, std::string_view placement, Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (const std::exception& e) {
        decide(app, placement, decision::failed, e.what());
        throw;
    }
}

// The kit's guard, with the failure written to the timeline before it goes to the reporter.
template <class Body> void guarded_decision(engine::Application& app, std::string_view placement, Body&& body) noexcept {
    kit::guarded([&] { noting_failure(app, placement, std::forward<Body>(body)); });
}

} // namespace ads

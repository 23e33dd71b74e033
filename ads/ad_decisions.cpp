// Writing the ad layer's decisions to the timeline.
#include "ads/ad_decisions.hpp"

#include "platform/ads/ad_timeline.hpp"
#include "platform/device_network.hpp"

#include <cstdio>

namespace ads::decision {

// Passes decisions through to the timeline and builds the short texts that go with them; the
// outcome test compares the name's text with five fixed names, and the report relies on it to know
// when a firing has ended.
bool is_outcome(std::string_view name) {
    return name == skipped || name == shown || name == nothing_shown || name == limit_reached || name == failed;
}

} // namespace ads::decision

namespace ads {

void decide(engine::Application& app, std::string_view placement, std::string_view name, std::string detail) {
    platform::ads::record_decision(app, placement, std::string(name), std::move(detail));
}

std::string shortest_number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string describe_ping(const platform::Ping* ping, bool answer, float time_out, int too_slow_ms) {
    const std::string budget = shortest_number(time_out) + " s";
    // Must come first: without a finished ping there is no time to read, and the later lines all
    // read it.
    if (!ping || !ping->isDone()) return "no reply within " + budget;
    if (ping->time() < 0) return "no reply";
    const std::string reply = std::to_string(ping->time()) + " ms";
    if (answer) return reply;
    // With a limit of 120, a reply of 120 ms already counts as too slow.
    if (ping->time() >= too_slow_ms) return "reply after " + reply + ", " + std::to_string(too_slow_ms) + " ms or more is too slow";
    return "reply after " + reply + ", past the " + budget + " budget";
}

} // namespace ads

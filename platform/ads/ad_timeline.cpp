// The ad layer's record of calls, events and decisions, and its one-line-per-entry text form.
#include "platform/ads/ad_timeline.hpp"

#include "engine/application.hpp"

#include <cstdio>
#include <ostream>
#include <utility>

namespace platform::ads {

std::string_view to_string(TimelineKind kind) {
    switch (kind) {
    case TimelineKind::call:
        return "call";
    case TimelineKind::event:
        return "event";
    case TimelineKind::decision:
        return "decision";
    }
    return "call";
}

void AdTimeline::record(TimelineEntry entry) { entries_.push_back(std::move(entry)); }

// The exchange keeps the old name in previous_, so nested scopes must end in reverse order to
// restore the right one.
AdTimeline::PlacementScope::PlacementScope(AdTimeline& timeline, std::string placement)
    : timeline_(timeline), previous_(std::exchange(timeline.placement_, std::move(placement))) {}

AdTimeline::PlacementScope::~PlacementScope() { timeline_.placement_ = std::move(previous_); }

void AdTimeline::write(std::ostream& out) const {
    for (const TimelineEntry& entry : entries_) {
        char time[32];
        std::snprintf(time, sizeof time, "%.3f", entry.time);
        out << time;
        if (!entry.network.empty()) out << ' ' << entry.network;
        out << ' ' << to_string(entry.kind) << ' ' << entry.name;
        if (!entry.placement.empty()) out << " [" << entry.placement << ']';
        if (!entry.detail.empty()) out << ' ' << entry.detail;
        out << '\n';
    }
}

AdTimeline& ad_timeline(engine::Application& app) { return app.class_wide<AdTimeline>(); }

void record_decision(engine::Application& app, std::string_view placement, std::string name, std::string detail) {
    ad_timeline(app).record(
        {app.time().unscaled_time(), {}, TimelineKind::decision, std::move(name), std::string(placement), std::move(detail)});
}

} // namespace platform::ads

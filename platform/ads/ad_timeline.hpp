// Everything the ad layer did, in order: each SDK call, each event a network delivered, and
// each decision a placement took with its reason. The runner prints it or writes it to a
// file, and the ad report reads it to tell a designer why an ad did or did not appear.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Application;
}

namespace platform::ads {

enum class TimelineKind { call, event, decision };
std::string_view to_string(TimelineKind kind); // "call", "event", "decision"

struct TimelineEntry {
    double time = 0;     // the application's unscaled time, seconds
    std::string network; // "AdMob", "Unity Ads", "AppLovin", "Chartboost"; empty for decisions
    TimelineKind kind = TimelineKind::call;
    std::string name;      // "interstitial.load", "HandleOnAdLoaded", "skipped: first placement"
    std::string placement; // "Menu", "Selection", "GameEnd", "GamePause", "Rewarded", or empty
    std::string detail;    // an event's payload or a failure message
};

class AdTimeline {
public:
    void record(TimelineEntry entry);
    const std::vector<TimelineEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

    // The placement that calls made now belong to; events caused by those calls carry it too.
    const std::string& placement() const { return placement_; }

    // Sets the current placement for its lifetime, and restores the previous one after.
    class PlacementScope {
    public:
        PlacementScope(AdTimeline& timeline, std::string placement);
        ~PlacementScope();
        PlacementScope(const PlacementScope&) = delete;
        PlacementScope& operator=(const PlacementScope&) = delete;

    private:
        AdTimeline& timeline_;
        std::string previous_;
    };

    // One line per entry: "12.500 AdMob call interstitial.load [GamePause] <detail>".
    void write(std::ostream& out) const;

private:
    std::vector<TimelineEntry> entries_;
    std::string placement_;
};

// The running application's timeline.
AdTimeline& ad_timeline(engine::Application& app);

// A decision of the ad layer, stamped with the application's unscaled time.
void record_decision(engine::Application& app, std::string_view placement, std::string name, std::string detail = {});

} // namespace platform::ads

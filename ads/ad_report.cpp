// Building the ad report from the timeline's decisions.
#include "ads/ad_report.hpp"

#include "ads/ad_decisions.hpp"

#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace decision = ads::decision;
using platform::ads::TimelineEntry;

// Turns the flat run of timeline decisions into one printed line per firing. Each decision goes
// through Grouping, which stores the firings in a vector and remembers, by placement, the index of
// the open firing and of the one parked on a ping. When the entries are used up, the firings are
// printed in the order they started. Entries have to be added in the order they were recorded,
// because a decision is attached to whichever firing of its placement is open at that moment.
struct Firing {
    std::string placement;
    double time = 0;
    std::vector<std::string> chain;
    std::optional<std::string> outcome;
    bool waiting_for_ping = false;
};

std::string step_text(const TimelineEntry& entry) { return entry.detail.empty() ? entry.name : entry.name + " (" + entry.detail + ")"; }

std::string outcome_text(const TimelineEntry& entry) {
    // The detail of a shown decision is the network, so "AdMob" gives "shown on AdMob", where
    // another outcome would be joined with a comma.
    if (entry.name == decision::shown) return "shown on " + entry.detail;
    return entry.detail.empty() ? entry.name : entry.name + ", " + entry.detail;
}

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

// At most one connectivity check runs at a time, so a firing's decisions come in one
// stretch up to its ping request, and the ping's answer continues the firing of that
// placement that is waiting for it; other firings may come in between.
class Grouping {
public:
    void add(const TimelineEntry& entry) {
        const std::string& placement = entry.placement;
        if (entry.name == decision::fired) {
            // Replaces an earlier open firing of the same placement; that one stays in the list
            // and, having no outcome, is printed as "no outcome recorded".
            open_[placement] = start(entry);
            return;
        }
        if (entry.name == decision::ping_answered || entry.name == decision::ping_slow) {
            // An answer with no parked firing is still kept: it joins the open firing, or
            // current() starts one for it.
            const auto parked = waiting_.find(placement);
            if (parked != waiting_.end()) {
                open_[placement] = parked->second;
                firings_[parked->second].waiting_for_ping = false;
                waiting_.erase(parked);
            }
        }
        // Nothing below adds to firings_, so this reference stays valid; a push_back could move
        // the elements.
        Firing& firing = firings_[current(entry)];
        if (entry.name == decision::ping_requested) {
            firing.waiting_for_ping = true;
            // current() has just made sure that open_ holds this placement, so the lookup cannot
            // insert a false index 0.
            waiting_[placement] = open_[placement];
            open_.erase(placement);
            return;
        }
        if (decision::is_outcome(entry.name)) {
            firing.outcome = outcome_text(entry);
            open_.erase(placement);
            return;
        }
        firing.chain.push_back(step_text(entry));
    }

    const std::vector<Firing>& firings() const { return firings_; }

private:
    std::size_t start(const TimelineEntry& entry) {
        firings_.push_back(Firing{entry.placement, entry.time, {}, std::nullopt, false});
        return firings_.size() - 1;
    }

    // A decision without a firing before it (an operation called on its own) starts one.
    std::size_t current(const TimelineEntry& entry) {
        const auto open = open_.find(entry.placement);
        if (open != open_.end()) return open->second;
        const std::size_t index = start(entry);
        open_[entry.placement] = index;
        return index;
    }

    std::vector<Firing> firings_;
    // Both maps hold indices, which stay right when the vector grows.
    std::map<std::string, std::size_t> open_;
    std::map<std::string, std::size_t> waiting_;
};

} // namespace

void write_ad_report(const platform::ads::AdTimeline& timeline, std::ostream& out) {
    Grouping grouping;
    for (const TimelineEntry& entry : timeline.entries())
        if (entry.kind == platform::ads::TimelineKind::decision) grouping.add(entry);

    for (const Firing& firing : grouping.firings()) {
        std::string line =
            (firing.placement.empty() ? std::string("(no placement)") : firing.placement) + " at " + seconds_text(firing.time) + " s: ";
        for (std::size_t i = 0; i < firing.chain.size(); ++i)
            line += (i ? "; " : "") + firing.chain[i];
        if (!firing.chain.empty()) line += ": ";
        if (firing.outcome)
            line += *firing.outcome;
        else
            line += firing.waiting_for_ping ? "still waiting for the ping" : "no outcome recorded";
        out << line << '\n';
    }
}

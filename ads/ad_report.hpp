// The ad report: for each firing of a placement, when it fired, the chain of decisions it
// took and what came of it, in plain words, so a designer sees why an ad did or did not
// appear.
#pragma once

#include "platform/ads/ad_timeline.hpp"

#include <iosfwd>

// One line per firing, in the order they fired:
// "Menu at 30.1 s: ping answered (30 ms); sequence 0 (AdMob first); AdMob not loaded (load requested); AppLovin preloaded: shown on
// AppLovin"
void write_ad_report(const platform::ads::AdTimeline& timeline, std::ostream& out);

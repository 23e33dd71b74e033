// The ad report: one line per firing of a placement, its decisions in order and what came
// of them, from a timeline built by hand and from a headless session.
#include "ad_fixture.hpp"

#include "ads/ad_report.hpp"
#include "game/store_keys.hpp"

#include <sstream>

namespace {

using platform::ads::AdTimeline;
using platform::ads::TimelineEntry;
using platform::ads::TimelineKind;
using test::AdKind;
using test::AdNetwork;

// Checks the text of the ad report from two sources: timelines recorded by hand, with chosen times
// and details, and AdSession, which plays five firings through the ad layer over simulated
// networks. Both go through report_lines(), which splits the report so that whole vectors are
// compared and a missing, extra or reordered line fails.
std::vector<std::string> report_lines(const AdTimeline& timeline) {
    std::ostringstream out;
    write_ad_report(timeline, out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A decision belongs to no network, so that field stays empty. The parameters put the placement
// before the name, while the entry's fields have them the other way round.
TimelineEntry decision(double time, std::string placement, std::string name, std::string detail = {}) {
    return {time, "", TimelineKind::decision, std::move(name), std::move(placement), std::move(detail)};
}

TEST(AdReport, EachFiringIsOneLineInTheOrderTheyFired) {
    AdTimeline timeline;
    // The "fired" entry only opens the line and gives its time; its detail "enabled" is not
    // printed.
    timeline.record(decision(12.5, "GamePause", "fired", "enabled"));
    timeline.record(decision(12.5, "GamePause", "skipped", "first placement after start"));
    timeline.record(decision(30.1, "Menu", "fired", "enabled"));
    timeline.record(decision(30.1, "Menu", "ping requested"));
    // A second firing while the first waits for its ping.
    timeline.record(decision(30.12, "Selection", "fired", "enabled"));
    // Selection's entries lie between Menu's, so decisions have to be joined by placement.
    // Selection is finished first, yet Menu's line comes first because it fired first.
    timeline.record(decision(30.12, "Selection", "ping dropped", "a check was already running"));
    timeline.record(decision(30.12, "Selection", "nothing shown"));
    // An SDK call and, further down, an event fall within Menu's firing; neither may appear in its
    // line.
    timeline.record({30.15, "AdMob", TimelineKind::call, "interstitial.is_loaded", "Menu", "false"});
    timeline.record(decision(30.15, "Menu", "ping answered", "30 ms"));
    timeline.record(decision(30.15, "Menu", "sequence 0", "AdMob first"));
    timeline.record(decision(30.15, "Menu", "AdMob not loaded", "load requested"));
    timeline.record({30.15, "AppLovin", TimelineKind::event, "LOADEDINTER", "", ""});
    timeline.record(decision(30.15, "Menu", "AppLovin preloaded"));
    timeline.record(decision(30.15, "Menu", "shown", "AppLovin"));
    timeline.record(decision(41.0, "GameEnd", "fired", "enabled"));
    timeline.record(decision(41.0, "GameEnd", "ping requested"));
    timeline.record(decision(42.0, "GameEnd", "ping slow or dropped", "no reply within 1 s"));
    // This detail has a colon of its own, which must come through unchanged after the outcome.
    timeline.record(decision(42.0, "GameEnd", "limit reached", "ads_session_cap 3: 3 interstitials shown this run"));
    timeline.record(decision(50.0, "Rewarded", "fired", "CallRewardedAd"));
    // The timeline ends with this request open, so the line says it is still waiting. For Menu and
    // GameEnd the request is left out, because an answer or a timeout follows it.
    timeline.record(decision(50.0, "Rewarded", "ping requested"));

    // Steps are joined by semicolons with their details in brackets. The outcome stands last,
    // after a colon, with its detail after a comma, or after "on" for a shown ad. Times are cut to
    // one decimal, so 30.12 prints as 30.1.
    EXPECT_EQ(report_lines(timeline),
              (std::vector<std::string>{
                  "GamePause at 12.5 s: skipped, first placement after start",
                  "Menu at 30.1 s: ping answered (30 ms); sequence 0 (AdMob first); AdMob not loaded (load requested); "
                  "AppLovin preloaded: shown on AppLovin",
                  "Selection at 30.1 s: ping dropped (a check was already running): nothing shown",
                  "GameEnd at 41.0 s: ping slow or dropped (no reply within 1 s): limit reached, ads_session_cap 3: 3 interstitials "
                  "shown this run",
                  "Rewarded at 50.0 s: still waiting for the ping",
              }));
}

TEST(AdReport, DecisionsWithoutAFiringStartOneAndAFailureEndsIt) {
    AdTimeline timeline;
    // With no "fired" entry before it, this decision opens the line itself and lends it its time.
    timeline.record(decision(3.0, "Menu", "sequence 2", "AppLovin first"));
    timeline.record(decision(3.0, "Menu", "failed", "IntitializeAdmobAds_TK._instance is not set"));
    // The failure closed the line above, so the same placement gets a second one here, and as
    // nothing follows, it ends without an outcome.
    timeline.record(decision(4.0, "Menu", "Chartboost cached"));
    EXPECT_EQ(report_lines(timeline),
              (std::vector<std::string>{"Menu at 3.0 s: sequence 2 (AppLovin first): failed, IntitializeAdmobAds_TK._instance is not set",
                                        "Menu at 4.0 s: Chartboost cached: no outcome recorded"}));
}

TEST(AdReport, ATimelineWithoutDecisionsGivesAnEmptyReport) {
    AdTimeline timeline;
    // One call is recorded so that the timeline itself is not empty: a call alone opens no line.
    timeline.record({1.0, "AdMob", TimelineKind::call, "interstitial.load", "", "unit"});
    EXPECT_TRUE(report_lines(timeline).empty());
}

// A headless session: the main menu, a selection screen, a pause and a level end, each
// with its own sequence, over networks of which AdMob never fills.
class AdSession : public test::AdWorld {
public:
    // The whole session runs inside the constructor, so a test only has to read the timeline
    // afterwards. AdMob is not filled here and keeps the no-fill that AdWorld sets.
    explicit AdSession(bool reachable) {
        remote("showAds", true);
        fill(AdNetwork::applovin, AdKind::interstitial);
        fill(AdNetwork::unity, AdKind::interstitial);
        // Each placement gets a different order, so each line of the report shows another
        // sequence.
        store_keys::menu_ads_sequence.set(app.store(), 0);
        store_keys::selection_ads_sequence.set(app.store(), 1);
        store_keys::pause_ads_sequence.set(app.store(), 2);
        store_keys::gameEnd_ads_sequence.set(app.store(), 3);
        if (!reachable) unreachable();
        build();
        AdsCaller_TK& menu = placement("main_menu_panel", Adspref::Menu);
        AdsCaller_TK& selection = placement("selection_panel", Adspref::Selection);
        AdsCaller_TK& pause = placement("pause_panel", Adspref::GamePause);
        AdsCaller_TK& level_end = placement("level_end_panel", Adspref::GameEnd);
        // build() has already run one frame of 0.05 s, so this brings the clock to 1.0 s for the
        // first firing.
        run(0.95);
        // Menu comes twice because the first firing of a run is skipped; only the second one gets
        // as far as sequence 0.
        for (AdsCaller_TK* panel : {&menu, &selection, &pause, &level_end, &menu}) {
            fire(*panel);
            // With the 0.1 s inside fire() the firings are 4 s apart, at 1, 5, 9, 13 and 17 s.
            // That also outlasts an ad, which closes after 3 s.
            run(3.9);
            panel->object().set_active(false);
        }
    }
};

TEST(AdReport, AHeadlessSessionWithMixedFill) {
    // Orders 3 and 0 ask AdMob first, find nothing and move on, to Unity Ads and to AppLovin.
    // Orders 1 and 2 are served by their first network, so AdMob does not appear in their lines.
    AdSession session(true);
    EXPECT_EQ(report_lines(platform::ads::ad_timeline(session.app)),
              (std::vector<std::string>{
                  "Menu at 1.0 s: skipped, first placement after start",
                  "Selection at 5.0 s: ping answered (30 ms); sequence 1 (Unity Ads first); Unity Ads ready: shown on Unity Ads",
                  "GamePause at 9.0 s: ping answered (30 ms); sequence 2 (AppLovin first); AppLovin preloaded: shown on AppLovin",
                  "GameEnd at 13.0 s: ping answered (30 ms); sequence 3 (IronSourceAd: AdMob, Unity Ads, AppLovin); AdMob not loaded (load "
                  "requested); "
                  "Unity Ads ready: shown on Unity Ads",
                  "Menu at 17.0 s: ping answered (30 ms); sequence 0 (AdMob first); AdMob not loaded (load requested); AppLovin preloaded: "
                  "shown on AppLovin",
              }));
}

TEST(AdReport, TheSameSessionWithTheNetworkUnreachable) {
    // The first line is the same as in the reachable session, so the first-placement rule is
    // applied before reachability is looked at.
    AdSession session(false);
    EXPECT_EQ(report_lines(platform::ads::ad_timeline(session.app)), (std::vector<std::string>{
                                                                         "Menu at 1.0 s: skipped, first placement after start",
                                                                         "Selection at 5.0 s: skipped, not reachable",
                                                                         "GamePause at 9.0 s: skipped, not reachable",
                                                                         "GameEnd at 13.0 s: skipped, not reachable",
                                                                         "Menu at 17.0 s: skipped, not reachable",
                                                                     }));
}

} // namespace

// Interstitial placements: the first firing after start is skipped, the gates, the ping,
// the Chartboost step, the four network orders, and the remote limits.
#include "ad_fixture.hpp"

#include "game/store_keys.hpp"

namespace {

using test::AdKind;
using test::AdNetwork;
using test::AdScene;
using test::name_of;

// Tests what a placement does when its panel is switched on: whether the firing counts, whether a
// gate or limit stops it, how the ping turns out and which network then shows. The first firing of
// a run never shows, so tests get past it with build_past_first_placement() or by setting
// adsCounter to 1. A mark() taken just before firing keeps earlier timeline entries out of the
// counts. Tables of cases build a new AdWorld for each row, so no counter, fill or store value
// carries over.
class Placements : public AdScene {
protected:
    // The showAds gate has to be open, or a firing would end there before any network is asked.
    Placements() { remote("showAds", true); }

    int shows_since(std::size_t from) {
        // The sum covers all four networks, so 1 means that one ad was asked to show and no second
        // network was tried on top.
        return calls(AdNetwork::admob, "interstitial.show", from) + calls(AdNetwork::unity, "interstitial.show", from) +
               calls(AdNetwork::applovin, "interstitial.show", from) + calls(AdNetwork::chartboost, "interstitial.show", from);
    }
    // Asked of a network, by the placement, since `from`.
    int queries_since(std::size_t from) {
        // Each network has its own name for the availability question. A sum of 0 means that the
        // firing ended before it came to choosing a network.
        return calls(AdNetwork::admob, "interstitial.is_loaded", from) + calls(AdNetwork::unity, "interstitial.is_ready", from) +
               calls(AdNetwork::applovin, "interstitial.has_preloaded", from) + calls(AdNetwork::chartboost, "interstitial.has", from);
    }
};

TEST_F(Placements, TheFirstPlacementAfterStartShowsNothingAndTheNextMay) {
    fill(AdNetwork::admob, AdKind::interstitial);
    build();
    run(1.0);
    AdsCaller_TK& menu = placement("menu_panel", Adspref::Menu);
    AdsCaller_TK& pause = placement("pause_panel", Adspref::GamePause);
    const std::size_t before = mark();
    fire(menu);
    // The firing counts although it shows nothing, and that count is what lets the next one
    // through.
    EXPECT_EQ(AssignAdIds_TK::adsCounter(app), 1);
    EXPECT_EQ(on_screen(), std::nullopt);
    EXPECT_EQ(queries_since(before), 0) << "not even the connection is checked";
    EXPECT_EQ(decisions(before), (std::vector<std::string>{"Menu fired: enabled", "Menu skipped: first placement after start"}));

    // Another panel fires second, so the skip belongs to the run and is not repeated for each
    // placement.
    fire(pause);
    EXPECT_EQ(AssignAdIds_TK::adsCounter(app), 2);
    EXPECT_EQ(on_screen(), AdNetwork::admob);
}

TEST_F(Placements, ASplashCallerDoesNothingAndIsNotCounted) {
    fill(AdNetwork::admob, AdKind::interstitial);
    build();
    run(1.0);
    // Gets past the first-placement rule, so that only the splash flag can keep the AdMob ad off
    // the screen.
    AssignAdIds_TK::adsCounter(app) = 1;
    const std::size_t before = mark();
    fire(placement("splash", Adspref::Menu, true));
    EXPECT_EQ(AssignAdIds_TK::adsCounter(app), 1);
    EXPECT_EQ(on_screen(), std::nullopt);
    // A splash caller leaves no trace at all, not even the "fired" entry that a skipped placement
    // records.
    EXPECT_TRUE(decisions(before).empty());
}

TEST(PlacementGates, AClosedGateCountsTheFiringAndCallsNoNetwork) {
    struct Case {
        std::string name;
        bool show_ads;
        bool reachable;
        std::string decision;
    };
    // Each row closes one gate and leaves the other open, so the decision has to name the right
    // one.
    for (const Case& c : {Case{"showAds off", false, true, "Selection skipped: showAds off"},
                          Case{"no reachability", true, false, "Selection skipped: not reachable"}}) {
        SCOPED_TRACE(c.name);
        test::AdWorld w;
        w.fill(AdNetwork::admob, AdKind::interstitial);
        w.remote("showAds", c.show_ads);
        if (!c.reachable) w.unreachable();
        w.build();
        w.run(1.0);
        // At 0 the firing would be skipped as the first placement and neither gate would be
        // reached.
        AssignAdIds_TK::adsCounter(w.app) = 1;
        const std::size_t before = w.mark();
        w.fire(w.placement("selection_panel", Adspref::Selection));
        EXPECT_EQ(AssignAdIds_TK::adsCounter(w.app), 2);
        EXPECT_EQ(w.on_screen(), std::nullopt);
        EXPECT_EQ(w.decisions(before), (std::vector<std::string>{"Selection fired: enabled", c.decision}));
        EXPECT_EQ(w.timeline().size(), before + 2) << "no SDK call";
    }
}

TEST_F(Placements, ASequenceThatNamesNoNetworkShowsNothingAndTriesNoFallback) {
    // Three networks have an ad ready, so a fallback to any of them would put one on screen and
    // fail the test.
    fill(AdNetwork::admob, AdKind::interstitial);
    fill(AdNetwork::applovin, AdKind::interstitial);
    fill(AdNetwork::unity, AdKind::interstitial);
    build_past_first_placement();
    // The orders run from 0 to 3, so these values lie just above, just below and well outside
    // them.
    for (const int sequence : {4, -1, 7}) {
        SCOPED_TRACE("sequence " + std::to_string(sequence));
        // Set after the objects are built: the order is read from the store at each firing, so one
        // world serves all three values.
        store_keys::gameEnd_ads_sequence.set(app.store(), sequence);
        const std::size_t before = mark();
        fire(placement("level_end_panel", Adspref::GameEnd));
        EXPECT_EQ(on_screen(), std::nullopt);
        EXPECT_EQ(queries_since(before), 0);
        EXPECT_EQ(decisions(before).back(), "GameEnd nothing shown: the sequence names no network");
    }
}

TEST_F(Placements, ACachedChartboostInterstitialIsShownAloneAndTheSequenceIsNotRead) {
    fill(AdNetwork::admob, AdKind::interstitial);
    fill(AdNetwork::chartboost, AdKind::interstitial);
    // With this at 1 the Chartboost step runs ahead of the network order.
    store_keys::Show_CB.set(app.store(), 1);
    build_past_first_placement();
    // Cached under the same name that a placement asks for, and given a second to arrive before
    // the mark is taken.
    platform::ads::ad_networks(app).chartboost->cache_interstitial("MainMenuEnd");
    run(1.0);
    const std::size_t before = mark();
    fire(placement("menu_panel", Adspref::Menu));
    run(0.1);
    EXPECT_EQ(on_screen(), AdNetwork::chartboost);
    EXPECT_EQ(calls(AdNetwork::admob, "interstitial.is_loaded", before), 0);
    EXPECT_EQ(shows_since(before), 1);
    // AdMob is filled as well, so a firing that went on past Chartboost would show up here as a
    // sequence decision.
    for (const std::string& d : decisions(before))
        EXPECT_FALSE(d.starts_with("Menu sequence")) << d;
}

TEST_F(Placements, WithoutACachedChartboostInterstitialCachingIsAskedForAndTheOrderStillRuns) {
    fill(AdNetwork::admob, AdKind::interstitial);
    store_keys::Show_CB.set(app.store(), 1);
    build_past_first_placement();
    const std::size_t before = mark();
    fire(placement("menu_panel", Adspref::Menu));
    // call_details() looks at the whole run, so the single entry also proves that neither the
    // start steps nor the skipped first placement asked for caching.
    EXPECT_EQ(call_details(AdNetwork::chartboost, "interstitial.cache"), std::vector<std::string>{"MainMenuEnd"});
    EXPECT_EQ(on_screen(), AdNetwork::admob);
    EXPECT_EQ(calls(AdNetwork::chartboost, "interstitial.show", before), 0);
}

TEST_F(Placements, SequenceTwoWithNothingAnywhereAsksAppLovinAndAdMobAndShowsNothing) {
    build_past_first_placement();
    // Order 2 goes through AppLovin, AdMob and then Unity Ads.
    store_keys::selection_ads_sequence.set(app.store(), 2);
    const std::size_t before = mark();
    fire(placement("selection_panel", Adspref::Selection));
    EXPECT_EQ(on_screen(), std::nullopt);
    // The firing shows nothing, but it leaves one preload and one load under way from which a
    // later firing may profit.
    EXPECT_EQ(calls(AdNetwork::applovin, "interstitial.preload", before), 1);
    EXPECT_EQ(calls(AdNetwork::admob, "interstitial.load", before), 1);
    EXPECT_EQ(calls(AdNetwork::unity, "interstitial.show", before), 0);
    EXPECT_EQ(decisions(before).back(), "Selection nothing shown: no network had an interstitial");
}

TEST(PlacementPing, AfterASlowOrMissingPingOnlyALoadedAdMobInterstitialShows) {
    struct Case {
        std::string name;
        // Milliseconds until the ping is answered; nullopt means that no answer comes.
        std::optional<int> reply;
        bool admob_fills;
        std::optional<AdNetwork> shown;
    };
    for (const Case& c :
         {Case{"150 ms, AdMob loaded", 150, true, AdNetwork::admob}, Case{"no reply, AdMob loaded", std::nullopt, true, AdNetwork::admob},
          Case{"150 ms, AdMob not loaded", 150, false, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        test::AdWorld w;
        w.remote("showAds", true);
        if (c.admob_fills) w.fill(AdNetwork::admob, AdKind::interstitial);
        // AppLovin and Unity Ads have an ad in every row, so the empty screen of the last row
        // shows that they were passed over and not merely empty.
        w.fill(AdNetwork::applovin, AdKind::interstitial);
        w.fill(AdNetwork::unity, AdKind::interstitial);
        w.build_past_first_placement();
        // Slowed down only after the first placement is spent. 150 ms already counts as slow,
        // while the 30 ms of an ordinary run does not.
        w.reply_ms(c.reply);
        const std::size_t before = w.mark();
        w.fire(w.placement("menu_panel", Adspref::Menu));
        // fire() runs for 0.1 s, too short for the 150 ms reply. After 1.5 s more the row without
        // a reply is settled too, and an ad, which stays up for 3 s, can still be seen.
        w.run(1.5);
        // Comparing names makes a failure print the networks, with "nothing" for none.
        EXPECT_EQ(name_of(w.on_screen()), name_of(c.shown));
        EXPECT_EQ(w.calls(AdNetwork::admob, "interstitial.load", before), c.admob_fills ? 0 : 1)
            << "the availability question itself asks AdMob for a load";
        EXPECT_EQ(w.calls(AdNetwork::applovin, "interstitial.has_preloaded", before), 0);
        EXPECT_EQ(w.calls(AdNetwork::unity, "interstitial.is_ready", before), 0);
    }
}

// The four network orders: the first network that has an ad is shown; AdMob's "not loaded"
// asks it for a load, and AppLovin is asked for a preload when it has none.
TEST(PlacementOrders, TheFourNetworkOrders) {
    struct Case {
        int sequence;
        bool admob, applovin, unity; // which networks have an interstitial
        std::optional<AdNetwork> shown;
        // True just where that network was asked and had no ad; a network that the order never
        // reached is asked for nothing.
        bool admob_load, applovin_preload;
    };
    const std::optional<AdNetwork> none;
    // Order 0 is AdMob, AppLovin, Unity Ads; 1 is Unity Ads, AdMob, AppLovin; 2 is AppLovin,
    // AdMob, Unity Ads; 3 is AdMob, Unity Ads, AppLovin. In the row {2, true, false, true}
    // AppLovin has nothing and is asked for a preload, then AdMob shows, so AdMob needs no load
    // and Unity Ads is not reached.
    const Case cases[] = {
        {0, true, true, true, AdNetwork::admob, false, false},     {0, false, true, true, AdNetwork::applovin, true, false},
        {0, false, false, true, AdNetwork::unity, true, true},     {0, false, false, false, none, true, true},
        {1, true, true, true, AdNetwork::unity, false, false},     {1, true, true, false, AdNetwork::admob, false, false},
        {1, false, true, false, AdNetwork::applovin, true, false}, {1, false, false, false, none, true, true},
        {2, true, true, true, AdNetwork::applovin, false, false},  {2, true, false, true, AdNetwork::admob, false, true},
        {2, false, false, true, AdNetwork::unity, true, true},     {2, false, false, false, none, true, true},
        {3, true, true, true, AdNetwork::admob, false, false},     {3, false, true, true, AdNetwork::unity, true, false},
        {3, false, true, false, AdNetwork::applovin, true, false}, {3, false, false, false, none, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sequence " + std::to_string(c.sequence) + " with AdMob " + (c.admob ? "on" : "off") + ", AppLovin " +
                     (c.applovin ? "on" : "off") + ", Unity Ads " + (c.unity ? "on" : "off"));
        test::AdWorld w;
        w.remote("showAds", true);
        if (c.admob) w.fill(AdNetwork::admob, AdKind::interstitial);
        if (c.applovin) w.fill(AdNetwork::applovin, AdKind::interstitial);
        if (c.unity) w.fill(AdNetwork::unity, AdKind::interstitial);
        store_keys::pause_ads_sequence.set(w.app.store(), c.sequence);
        w.build_past_first_placement();
        // Taken after the start steps, whose own loads and preloads would otherwise be counted as
        // the firing's.
        const std::size_t before = w.mark();
        w.fire(w.placement("pause_panel", Adspref::GamePause));
        EXPECT_EQ(name_of(w.on_screen()), name_of(c.shown));
        EXPECT_EQ(w.calls(AdNetwork::admob, "interstitial.load", before), c.admob_load ? 1 : 0);
        EXPECT_EQ(w.calls(AdNetwork::applovin, "interstitial.preload", before), c.applovin_preload ? 1 : 0);
        if (c.shown) {
            EXPECT_EQ(w.sim().overlay()->placement, "GamePause") << "the show call carries its placement";
        }
    }
}

TEST_F(Placements, APlacementFiredWhileACheckRunsIsDropped) {
    fill(AdNetwork::admob, AdKind::interstitial);
    build_past_first_placement();
    AdsCaller_TK& menu = placement("menu_panel", Adspref::Menu);
    AdsCaller_TK& selection = placement("selection_panel", Adspref::Selection);
    const std::size_t before = mark();
    menu.object().set_active(true);
    // No frame runs between the two, so Menu's check is still open when Selection asks for one.
    // fire() would not do here: its 0.1 s is long enough for Menu's ping to be answered.
    selection.object().set_active(true);
    run(0.2);
    EXPECT_EQ(on_screen(), AdNetwork::admob);
    EXPECT_EQ(shows_since(before), 1);
    const auto made = decisions(before);
    // Searched for and not expected last, because Menu's own decisions follow once its ping is
    // answered.
    EXPECT_NE(std::find(made.begin(), made.end(), "Selection ping dropped: a check was already running"), made.end());
    EXPECT_EQ(AssignAdIds_TK::adsCounter(app), 3) << "a dropped firing still counts";
}

TEST_F(Placements, TheConfigurationsTriggerFiresItsCallerWithoutTheCounter) {
    fill(AdNetwork::admob, AdKind::interstitial);
    // Made before build(), whose designer callback puts the reference into the configuration. The
    // panel stays switched off, so only the trigger can fire the caller.
    AdsCaller_TK& caller = placement("trigger_caller", Adspref::Selection);
    build([&](AssignAdIds_TK& c) { c.adCaller = caller.object().ref(); });
    run(1.0);
    // Still 0, so a placement firing now would be skipped; the trigger goes past that rule.
    ASSERT_EQ(AssignAdIds_TK::adsCounter(app), 0);
    rig.config->CallInterstitialAd();
    run(0.1);
    EXPECT_EQ(on_screen(), AdNetwork::admob) << "the first firing of the run, yet it shows";
    EXPECT_EQ(AssignAdIds_TK::adsCounter(app), 0);
}

TEST_F(Placements, AFailedCheckRequestLeavesTheCounterWhereItWas) {
    build();
    // Takes away the object that runs the check, so the firing below fails while asking for it.
    app.world().destroy(rig.check->object());
    run(0.1);
    AssignAdIds_TK::adsCounter(app) = 1;
    fire(placement("menu_panel", Adspref::Menu));
    // The failure comes before the count is raised, unlike a dropped ping, which does count.
    EXPECT_EQ(AssignAdIds_TK::adsCounter(app), 1);
    // An ASSERT, because the next line reads the first report.
    ASSERT_EQ(reporter->reports.size(), 1u);
    EXPECT_EQ(reporter->reports[0].function, "function not set");
}

TEST_F(Placements, AnswersForAPlacementWhosePanelWasUnloadedStillShow) {
    fill(AdNetwork::admob, AdKind::interstitial);
    build_past_first_placement();
    AdsCaller_TK& caller = placement("level_end_panel", Adspref::GameEnd);
    caller.object().set_active(true);
    // No frame has run since the panel was switched on, so its ping is still open. The answer must
    // find its way without the panel's object.
    app.world().destroy(caller.object());
    run(0.2);
    EXPECT_EQ(on_screen(), AdNetwork::admob);
}

// ---- the remote limits ----

class PlacementLimits : public Placements {
protected:
    // The tests set their limits after this has built the world, so a limit has to be read when a
    // placement fires and not only at start.
    PlacementLimits() {
        fill(AdNetwork::admob, AdKind::interstitial);
        build_past_first_placement();
    }
    // Fires and lets the ad close (3 s headless) and AdMob load again.
    bool fires_and_shows(AdsCaller_TK& caller) {
        const std::size_t before = mark();
        fire(caller);
        const bool shown = on_screen().has_value();
        // Together with fire() one call takes 4.1 s, the figure that the interval tests below
        // reckon with.
        run(4.0);
        EXPECT_EQ(on_screen(), std::nullopt);
        // Both halves count: an ad was on screen, and it came from a single show call.
        return shown && shows_since(before) == 1;
    }
};

TEST_F(PlacementLimits, WithoutLimitsEveryFiringMayShow) {
    AdsCaller_TK& menu = placement("menu_panel", Adspref::Menu);
    // The same panel fires every 4.1 s, so a default cap below 4 or a longer default interval
    // would fail here.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(fires_and_shows(menu)) << "firing " << i;
}

TEST_F(PlacementLimits, TheSessionCapCountsEveryPlacementAndCallsNoAdapterOnceReached) {
    remote("ads_session_cap", 2);
    AdsCaller_TK& menu = placement("menu_panel", Adspref::Menu);
    AdsCaller_TK& pause = placement("pause_panel", Adspref::GamePause);
    EXPECT_TRUE(fires_and_shows(menu));
    EXPECT_TRUE(fires_and_shows(pause));
    const std::size_t before = mark();
    // This is only Menu's second firing, so a cap kept for each placement would still let it
    // through.
    EXPECT_FALSE(fires_and_shows(menu));
    EXPECT_EQ(queries_since(before), 0);
    EXPECT_EQ(decisions(before).back(), "Menu limit reached: ads_session_cap 2: 2 interstitials shown this run");
}

TEST_F(PlacementLimits, ASessionCapOfZeroShowsNothing) {
    // Zero is a real cap and does not mean "no limit"; a negative value does, as the last test
    // shows.
    remote("ads_session_cap", 0);
    EXPECT_FALSE(fires_and_shows(placement("menu_panel", Adspref::Menu)));
}

TEST_F(PlacementLimits, TheMinimumIntervalHoldsPerPlacementOnUnscaledTime) {
    remote("ads_min_interval_s", 10);
    AdsCaller_TK& menu = placement("menu_panel", Adspref::Menu);
    AdsCaller_TK& pause = placement("pause_panel", Adspref::GamePause);
    EXPECT_TRUE(fires_and_shows(menu));
    const std::size_t before = mark();
    EXPECT_FALSE(fires_and_shows(menu)) << "4.1 s after the last menu interstitial";
    EXPECT_EQ(decisions(before).back(), "Menu limit reached: ads_min_interval_s 10: the last Menu interstitial was shown 4.1 s ago");
    // Pause fires 8.2 s after Menu's ad, still within 10 s, so an interval shared by all
    // placements would refuse it.
    EXPECT_TRUE(fires_and_shows(pause)) << "another placement has its own interval";
    app.time().set_time_scale(0);
    run(2.0);
    app.time().set_time_scale(1);
    EXPECT_TRUE(fires_and_shows(menu)) << "12.3 s of unscaled time, two of them paused";
}

TEST_F(PlacementLimits, TheMinimumIntervalMayBeDecimal) {
    // Cut down to 4, the limit would let the second firing through at 4.1 s.
    remote("ads_min_interval_s", 4.5);
    AdsCaller_TK& menu = placement("menu_panel", Adspref::Menu);
    EXPECT_TRUE(fires_and_shows(menu));
    const std::size_t before = mark();
    EXPECT_FALSE(fires_and_shows(menu)) << "4.1 s after the last menu interstitial";
    EXPECT_EQ(decisions(before).back(), "Menu limit reached: ads_min_interval_s 4.5: the last Menu interstitial was shown 4.1 s ago");
    // The refused firing did not restart the interval; counted from there, only 4.1 s would have
    // passed and this one would be refused too.
    EXPECT_TRUE(fires_and_shows(menu)) << "8.2 s after it";
}

TEST_F(PlacementLimits, ValuesThatAreNoLimitAreIgnored) {
    // Taken as a cap, -1 would be reached before the first ad, and the first firing would show
    // nothing.
    remote("ads_session_cap", -1);
    remote("ads_min_interval_s", "ten");
    AdsCaller_TK& menu = placement("menu_panel", Adspref::Menu);
    EXPECT_TRUE(fires_and_shows(menu));
    // Only 4.1 s later, so this would fail if "ten" were read as an interval of 10.
    EXPECT_TRUE(fires_and_shows(menu));
}

} // namespace

// Rewarded videos: the buttons and the popup, the caller's gates, toasts and network orders,
// where the reward message comes from, and the locks across visits of their scene.
#include "ad_fixture.hpp"

#include "ads/destroyable_rewarded_ad_caller_tk.hpp"
#include "ads/reward_video_ad_caller_tk.hpp"
#include "ads/rewarded_video_confirmation_popup_tk.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/store_keys.hpp"

namespace {

using test::AdKind;
using test::AdNetwork;
using test::AdScene;
using test::name_of;

// A rewarded-video button whose object also records the messages it receives.
struct RewardButton {
    // Both pointers lead to components of one object that the world owns. They are not to be used
    // once that object has been destroyed.
    RewardVideoAdCaller_TK* caller;
    test::MessageRecorder* messages;
    engine::Object& object() const { return caller->object(); }
};

// Creates the object and sets the caller's fields before any frame has run, so its start already
// sees them. The recorder sits on the same object because outcomes are sent to the object, not to
// the caller component. Creating a button does not put it into the callback slot; a tap does.
RewardButton make_button(test::AdWorld& w, const std::string& name, bool showPopup = false, engine::Object* popup = nullptr) {
    engine::Object& object = w.app.world().create(name);
    auto& caller = object.add<RewardVideoAdCaller_TK>();
    caller.showPopup = showPopup;
    if (popup) caller.confirmationPopup = popup->ref();
    return {&caller, &object.add<test::MessageRecorder>()};
}

// The rewarded video that is on screen now, if any.
std::optional<AdNetwork> video_on_screen(test::AdWorld& w) {
    // An interstitial on screen also counts as no rewarded video.
    const auto& overlay = w.sim().overlay();
    if (!overlay || overlay->kind != AdKind::rewarded) return std::nullopt;
    return overlay->network;
}

// Base for the tests that need a single world. A typical test fills a network, builds, runs one
// second so the loads at start settle, creates a button and taps it, then looks at the screen, the
// messages and the toasts.
class RewardedVideos : public AdScene {
protected:
    // Set in the constructor, so it holds before any build(). With showAds off a tap would end at
    // the first gate with a toast.
    RewardedVideos() { remote("showAds", true); }

    RewardButton button(bool showPopup = false, engine::Object* popup = nullptr) {
        return make_button(*this, "reward_button", showPopup, popup);
    }
    // The tap starts a connectivity check that answers in a later frame, so time has to pass
    // before the screen shows the result; 0.1 s is enough for a quick reply.
    void tap(const RewardButton& b) {
        b.caller->CallRewardedVideo();
        run(0.1);
    }
};

// ---- the network orders ----

TEST(RewardedOrders, TheFourRewardedOrders) {
    // shown is empty when no network has a video. The two load flags tell which networks must be
    // asked for a new video by this tap.
    struct Case {
        int sequence;
        bool admob, unity, applovin; // which networks have a video
        std::optional<AdNetwork> shown;
        bool admob_load, applovin_load;
    };
    const std::optional<AdNetwork> none;
    // The rows spell out the orders: 0 is AdMob, Unity, AppLovin; 1 and 3 are Unity, AdMob,
    // AppLovin; 2 is AppLovin, Unity, AdMob. AdMob or AppLovin asks for a load when it is passed
    // over for lack of a video, and not when it is never reached. With sequence 1 and only
    // AppLovin filled, Unity is skipped, AdMob is skipped and asked to load, and AppLovin is shown
    // without a load.
    const Case cases[] = {
        {0, true, true, true, AdNetwork::admob, false, false},     {0, false, true, true, AdNetwork::unity, true, false},
        {0, false, false, true, AdNetwork::applovin, true, false}, {0, false, false, false, none, true, true},
        {1, true, true, true, AdNetwork::unity, false, false},     {1, true, false, true, AdNetwork::admob, false, false},
        {1, false, false, true, AdNetwork::applovin, true, false}, {1, false, false, false, none, true, true},
        {2, true, true, true, AdNetwork::applovin, false, false},  {2, true, true, false, AdNetwork::unity, false, true},
        {2, true, false, false, AdNetwork::admob, false, true},    {2, false, false, false, none, true, true},
        {3, true, true, true, AdNetwork::unity, false, false},     {3, true, false, true, AdNetwork::admob, false, false},
        {3, false, false, true, AdNetwork::applovin, true, false}, {3, false, false, false, none, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sequence " + std::to_string(c.sequence) + " with AdMob " + (c.admob ? "on" : "off") + ", Unity Ads " +
                     (c.unity ? "on" : "off") + ", AppLovin " + (c.applovin ? "on" : "off"));
        test::AdWorld w;
        w.remote("showAds", true);
        if (c.admob) w.fill(AdNetwork::admob, AdKind::rewarded);
        if (c.unity) w.fill(AdNetwork::unity, AdKind::rewarded);
        if (c.applovin) w.fill(AdNetwork::applovin, AdKind::rewarded);
        store_keys::rewarded_ads_sequence.set(w.app.store(), c.sequence);
        w.build();
        // Lets the loads made at start succeed or fail, so their calls and failure toasts lie
        // before the marks taken below.
        w.run(1.0);
        const RewardButton b = make_button(w, "reward_button");
        const std::size_t before = w.mark();
        const std::size_t toasts_before = w.toast_count();
        b.caller->CallRewardedVideo();
        w.run(0.1);
        EXPECT_EQ(name_of(video_on_screen(w)), name_of(c.shown));
        EXPECT_EQ(w.rig.watch->rewardedAdsSequence, c.sequence);
        EXPECT_EQ(w.calls_for("Rewarded", AdNetwork::admob, "rewarded.load", before), c.admob_load ? 1 : 0);
        EXPECT_EQ(w.calls_for("Rewarded", AdNetwork::applovin, "rewarded.load", before), c.applovin_load ? 1 : 0);
        // The failure message and the toast come only when the whole order was tried in vain; a
        // video that is merely on screen has sent nothing yet.
        EXPECT_EQ(b.messages->received, c.shown ? std::vector<std::string>{} : std::vector<std::string>{"RewardedVideoFailed"});
        EXPECT_EQ(w.toast_texts(toasts_before),
                  c.shown ? std::vector<std::string>{} : std::vector<std::string>{"Sorry,No Video Available"});
    }
}

// ---- where the reward comes from ----

TEST(RewardedOutcomes, EachNetworksOutcomeReachesTheButton) {
    // sequence is chosen so that the network under test comes first in its order: 0 for AdMob, 1
    // for Unity, 2 for AppLovin. behave changes how the simulated network plays the video, and an
    // empty log_line means that no log text is checked.
    struct Case {
        std::string name;
        int sequence;
        AdNetwork network;
        std::function<void(platform::ads::AdBehaviour&)> behave;
        std::vector<std::string> messages;
        std::vector<std::string> toasts;
        std::string log_line;
    };
    const auto plain = [](platform::ads::AdBehaviour&) {};
    // A video left early is silent towards the button: no message and no toast. Only a show that
    // fails sends RewardedVideoFailed, together with a toast.
    const Case cases[] = {
        {"AdMob reward", 0, AdNetwork::admob, plain, {"VideoWatches"}, {}, "HandleRewardBasedVideoRewarded event received for 10 coins"},
        {"Unity Ads finished", 1, AdNetwork::unity, plain, {"VideoWatches"}, {}, "Ad Finished. Rewarding player..."},
        {"Unity Ads skipped", 1, AdNetwork::unity, [](auto& b) { b.rewards = false; }, {}, {}, "Ad Skipped"},
        {"Unity Ads failed",
         1,
         AdNetwork::unity,
         [](auto& b) { b.show_fails = true; },
         {"RewardedVideoFailed"},
         {"Rewarded Ad Failed"},
         ""},
        {"AppLovin reward approved", 2, AdNetwork::applovin, plain, {"VideoWatches"}, {}, ""},
        {"AppLovin closed early", 2, AdNetwork::applovin, [](auto& b) { b.rewards = false; }, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::AdWorld w;
        w.remote("showAds", true);
        // A filled AdMob video keeps its load at start from failing with a toast of its own.
        w.fill(AdNetwork::admob, AdKind::rewarded);
        w.fill(c.network, AdKind::rewarded);
        c.behave(w.behaviour(c.network, AdKind::rewarded));
        store_keys::rewarded_ads_sequence.set(w.app.store(), c.sequence);
        w.build();
        w.run(1.0);
        const RewardButton b = make_button(w, "reward_button");
        b.caller->CallRewardedVideo();
        // Long enough for the video to play to its end and for its outcome to be delivered.
        w.run(4.0);
        EXPECT_EQ(b.messages->received, c.messages);
        // Counted from the beginning of the world, so a toast from the start phase would fail the
        // row as well.
        EXPECT_EQ(w.toast_texts(), c.toasts);
        if (!c.log_line.empty()) {
            EXPECT_TRUE(w.logged(c.log_line));
        }
        EXPECT_TRUE(w.reporter->reports.empty());
    }
}

// Unity differs from the other two networks here: when its reward finds no callback object, the
// failure is reported, while the AdMob and AppLovin rewards in the next test pass without a
// report.
TEST_F(RewardedVideos, AFinishedUnityVideoWithoutItsButtonIsReported) {
    fill(AdNetwork::unity, AdKind::rewarded);
    store_keys::rewarded_ads_sequence.set(app.store(), 1);
    build();
    run(1.0);
    const RewardButton b = button();
    tap(b);
    // Destroyed while the video is on screen, so the tap had set the slot but the reward finds it
    // empty.
    app.world().destroy(b.object());
    run(4.0);
    EXPECT_TRUE(logged("Ad Finished. Rewarding player..."));
    ASSERT_EQ(reporter->reports.size(), 1u);
    EXPECT_EQ(reporter->reports[0].function, "function not set");
}

TEST_F(RewardedVideos, RewardsForADestroyedButtonGoNowhere) {
    struct Case {
        int sequence;
        AdNetwork network;
    };
    for (const Case c : {Case{0, AdNetwork::admob}, Case{2, AdNetwork::applovin}}) {
        SCOPED_TRACE(std::string(platform::ads::to_string(c.network)));
        test::AdWorld w;
        w.remote("showAds", true);
        w.fill(c.network, AdKind::rewarded);
        store_keys::rewarded_ads_sequence.set(w.app.store(), c.sequence);
        w.build();
        w.run(1.0);
        const RewardButton b = make_button(w, "reward_button");
        b.caller->CallRewardedVideo();
        w.run(0.1);
        ASSERT_EQ(video_on_screen(w), c.network);
        w.app.world().destroy(b.object());
        // A live button that was never tapped. It must not receive a reward meant for the
        // destroyed one.
        const RewardButton other = make_button(w, "another_object");
        w.run(4.0);
        EXPECT_FALSE(WatchRewardedVideoAd_TK::callBackObject(w.app));
        EXPECT_TRUE(other.messages->received.empty());
        EXPECT_TRUE(w.reporter->reports.empty());
    }
}

TEST_F(RewardedVideos, TheLastTappedButtonGetsTheAnswer) {
    fill(AdNetwork::admob, AdKind::rewarded);
    build();
    run(1.0);
    const RewardButton first = make_button(*this, "first_button");
    const RewardButton second = make_button(*this, "second_button");
    // Both taps fall in the same frame. The second replaces the first in the single callback slot
    // before any video starts, so the one reward goes to the second button.
    first.caller->CallRewardedVideo();
    second.caller->CallRewardedVideo();
    run(4.0);
    EXPECT_TRUE(first.messages->received.empty());
    EXPECT_EQ(second.messages->received, std::vector<std::string>{"VideoWatches"});
}

// A sequence outside 0 to 3 matches no order: no network is even asked whether it has a video,
// there is no fallback, and the stored number is kept as it is.
TEST_F(RewardedVideos, SequenceSevenShowsNothingAndSaysNothing) {
    fill(AdNetwork::admob, AdKind::rewarded);
    store_keys::rewarded_ads_sequence.set(app.store(), 7);
    build();
    run(1.0);
    const RewardButton b = button();
    const std::size_t before = mark();
    tap(b);
    run(1.0);
    EXPECT_EQ(video_on_screen(*this), std::nullopt);
    EXPECT_EQ(calls(AdNetwork::admob, "rewarded.is_loaded", before), 0);
    EXPECT_TRUE(b.messages->received.empty());
    EXPECT_TRUE(toast_texts().empty());
    EXPECT_EQ(rig.watch->rewardedAdsSequence, 7);
}

// ---- the gates and their toasts ----

TEST(RewardedGates, EachRefusalHasItsToast) {
    // arrange runs after build() and the first second, so the loads at start have gone through
    // under good conditions and the AdMob video is ready when the gate is tried.
    struct Case {
        std::string name;
        std::function<void(test::AdWorld&)> arrange;
        bool tap_button; // else the caller is asked directly
        std::vector<std::string> toasts;
        bool video;
    };
    // Reachability is tested twice with different toasts: first by the button, then by the caller,
    // which is why the second needs a direct call. A reply after 120 ms already counts as slow,
    // since the limit itself does not pass. Slow is a warning rather than a refusal: a loaded
    // AdMob video is still shown. TestingInEditor lifts the showAds gate.
    const Case cases[] = {
        {"showAds off", [](auto& w) { w.remote("showAds", false); }, true, {"Sorry,No Video Ad Available."}, false},
        {"showAds off while testing in the editor",
         [](auto& w) {
             w.remote("showAds", false);
             w.rig.config->TestingInEditor = true;
         },
         true,
         {},
         true},
        {"no reachability at the button", [](auto& w) { w.unreachable(); }, true, {"No, Network Available"}, false},
        {"no reachability at the caller", [](auto& w) { w.unreachable(); }, false, {"Sorry,No Internet Connection"}, false},
        {"a slow ping with a loaded AdMob video", [](auto& w) { w.reply_ms(120); }, true, {"Sorry, Internet Seems to be slow."}, true},
        {"a ping without a reply", [](auto& w) { w.reply_ms(std::nullopt); }, true, {"Sorry, Internet Seems to be slow."}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::AdWorld w;
        w.remote("showAds", true);
        w.fill(AdNetwork::admob, AdKind::rewarded);
        w.build();
        w.run(1.0);
        c.arrange(w);
        const RewardButton b = make_button(w, "reward_button");
        if (c.tap_button)
            b.caller->CallRewardedVideo();
        else
            w.rig.watch->CallRewardedAd();
        // Has to outlast the time budget of a ping without a reply, yet end before the video
        // closes, because the screen is checked next.
        w.run(1.5);
        EXPECT_EQ(w.toast_texts(), c.toasts);
        EXPECT_EQ(name_of(video_on_screen(w)), name_of(c.video ? std::optional(AdNetwork::admob) : std::nullopt));
        EXPECT_TRUE(b.messages->received.empty());
    }
}

TEST_F(RewardedVideos, WithoutReachabilityTheButtonDoesNotBecomeTheCallbackObject) {
    build();
    unreachable();
    // The button gives up before it registers itself, so a refused tap leaves the slot as it was,
    // here empty.
    tap(button());
    EXPECT_FALSE(WatchRewardedVideoAd_TK::callBackObject(app));
}

// After a slow ping the configured order is not used. Only AdMob is considered, so the ready Unity
// video is not even queried, and the tap ends with one AdMob load request.
TEST_F(RewardedVideos, ASlowPingWithoutALoadedAdMobVideoOnlyAsksForOne) {
    fill(AdNetwork::unity, AdKind::rewarded);
    build();
    run(1.0);
    reply_ms(200);
    const RewardButton b = button();
    const std::size_t before = mark();
    const std::size_t toasts_before = toast_count();
    tap(b);
    run(0.2);
    EXPECT_EQ(video_on_screen(*this), std::nullopt);
    EXPECT_EQ(calls(AdNetwork::admob, "rewarded.load", before), 1);
    EXPECT_EQ(calls(AdNetwork::unity, "rewarded.is_ready", before), 0);
    EXPECT_TRUE(b.messages->received.empty()) << "no failure message after a slow ping";
    EXPECT_EQ(toast_texts(toasts_before), std::vector<std::string>{"Sorry, Internet Seems to be slow."});
}

TEST_F(RewardedVideos, AnOrderCheckedWithoutReachabilityStopsWithItsToast) {
    fill(AdNetwork::admob, AdKind::rewarded);
    build();
    run(1.0);
    unreachable();
    const std::size_t before = mark();
    // Calling the order directly skips the earlier gates, which shows that the order tests
    // reachability again before it queries a network.
    rig.watch->CallRewardedAdPerAdmobe();
    EXPECT_EQ(calls(AdNetwork::admob, "rewarded.is_loaded", before), 0);
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Sorry,No Internet Connection"});
}

// ---- the confirmation popup ----

TEST_F(RewardedVideos, APopupButtonOpensThePopupAndTheVideoWaitsForItsConfirmation) {
    fill(AdNetwork::admob, AdKind::rewarded);
    build();
    engine::Object& popup_object = app.world().create("WatchVideoPopup");
    auto& popup = popup_object.add<RewardedVideoConfirmationPopup_TK>();
    // The popup is created active and hides itself when it starts, so frames must run before its
    // state is checked.
    run(1.0);
    EXPECT_FALSE(popup_object.active_self()) << "the popup starts hidden";
    EXPECT_TRUE(logged("Going to Deactive Object"));

    const RewardButton b = button(true, &popup_object);
    const std::size_t before = mark();
    // With showPopup set, the tap opens the popup and already registers the button in the callback
    // slot, but no network is queried until the confirmation.
    tap(b);
    run(1.0);
    EXPECT_TRUE(popup_object.active_self());
    EXPECT_EQ(calls(AdNetwork::admob, "rewarded.is_loaded", before), 0);
    EXPECT_EQ(WatchRewardedVideoAd_TK::callBackObject(app).get(), &b.object());

    // Nobody gave the popup a link to the video script. It looks the script up on this first use
    // and keeps it in watchVideoScript.
    popup.ShowRewardedAd();
    run(0.1);
    EXPECT_EQ(video_on_screen(*this), AdNetwork::admob);
    EXPECT_EQ(popup.watchVideoScript.get(), &rig.watch->object()) << "found on first use";
    run(4.0);
    EXPECT_EQ(b.messages->received, std::vector<std::string>{"VideoWatches"});
    // The popup is closed by the reward, not by the confirmation.
    EXPECT_FALSE(popup_object.active_self()) << "the reward closes the popup";
}

TEST_F(RewardedVideos, APopupWithNoCallerInTheSceneReportsUnderItsOwnName) {
    auto& popup = app.world().create("WatchVideoPopup").add<RewardedVideoConfirmationPopup_TK>();
    // build() was not called, so the lookup of the video script finds nothing and the failure is
    // reported under the popup's own name.
    popup.ShowRewardedAd();
    ASSERT_EQ(reporter->reports.size(), 1u);
    EXPECT_EQ(reporter->reports[0].function, "RewardedVideoConfirmationPopup_TK : ShowRewardedAd()");
}

TEST_F(RewardedVideos, TheEditorCheckFindsThePopupOrSaysWhereToGetOne) {
    const RewardButton b = button(true);
    // Called by hand, since it is an editor hook. With no popup in the world it logs the hint and
    // leaves the field empty.
    b.caller->OnValidate();
    EXPECT_TRUE(logged("Please Drag prefab ==> -Watch Video Confirmation popup- from Prefab folder in AdsScript."));
    EXPECT_FALSE(b.caller->confirmationPopup);

    engine::Object& popup = app.world().create("WatchVideoPopup");
    // Deactivated before the component is added, so the second check succeeds only if its search
    // covers inactive objects too.
    popup.set_active(false);
    popup.add<RewardedVideoConfirmationPopup_TK>();
    b.caller->OnValidate();
    EXPECT_EQ(b.caller->confirmationPopup.get(), &popup);
}

// ---- the locks, across visits of their scene ----

class RewardedLocks : public RewardedVideos {
protected:
    // Loads the scene afresh and runs one frame so that its locks start. Objects of the previous
    // visit are replaced, so look things up again by path; what is in the store carries over, and
    // that is what these tests measure.
    void visit() {
        app.scenes().load_now("lock_shop");
        app.frame(frame_seconds);
    }
    // Splits at the first slash: "Shop/Item_temp/lock_temp" gives the root "Shop" and the rest
    // "Item_temp/lock_temp", which is searched below the root. The result is null when a part is
    // missing, which is how an opened lock is recognised.
    engine::Object* find(std::string_view path) {
        const auto slash = path.find('/');
        engine::Object* root = app.world().find_including_inactive(path.substr(0, slash));
        // A bare root name has to return here. Without a slash, slash + 1 would wrap round to 0
        // and the whole name would be searched for below the root.
        if (!root || slash == std::string_view::npos) return root;
        engine::Transform* found = root->transform().find(path.substr(slash + 1));
        return found ? &found->object() : nullptr;
    }
    // The item must exist and carry a button; there is no null check, so a wrong path crashes
    // instead of failing an expectation.
    bool usable(std::string_view item) { return find(item)->get<engine::Button>()->enabled(); }
    std::string progress(std::string_view lock) { return find(std::string(lock) + "/count")->get<engine::Text>()->text; }
    bool lock_present(std::string_view lock) { return find(lock) != nullptr; }
    // Sends the same message as the ad adapters, without playing a video. The frame afterwards
    // lets a lock that destroys itself disappear before the next lookup.
    void video_watched(std::string_view lock) {
        app.world().send_message(*find(lock), "VideoWatches");
        app.frame(frame_seconds);
    }
    // Keeps a key that was never written apart from a stored 0, which get_int alone would not
    // show.
    std::optional<int> stored(const std::string& key) {
        if (!app.store().has(key)) return std::nullopt;
        return app.store().get_int(key);
    }
};

// The counter is stored under the lock's own name. With a target of 3, the first and second video
// only move the text to 1/3 and 2/3; the third enables the item and removes the lock.
TEST_F(RewardedLocks, AVideoCountLockCountsUpToItsTargetThenStaysOpen) {
    const std::string lock = "Shop/Item_count/lock_video_count";
    visit();
    EXPECT_EQ(progress(lock), "0/3");
    EXPECT_FALSE(usable("Shop/Item_count"));
    video_watched(lock);
    EXPECT_EQ(progress(lock), "1/3");
    EXPECT_FALSE(usable("Shop/Item_count"));
    video_watched(lock);
    EXPECT_EQ(progress(lock), "2/3");
    EXPECT_FALSE(usable("Shop/Item_count"));
    video_watched(lock);
    EXPECT_TRUE(usable("Shop/Item_count"));
    EXPECT_FALSE(lock_present(lock));
    EXPECT_EQ(stored("lock_video_count"), 3);

    visit();
    EXPECT_TRUE(usable("Shop/Item_count"));
    EXPECT_FALSE(lock_present(lock));
    // The start of an opened lock counts as well, so 3 becomes 4. The item stays open because the
    // number has gone past the target; code that reads this key must not expect exactly 3.
    EXPECT_EQ(stored("lock_video_count"), 4) << "every later visit adds one";
}

TEST_F(RewardedLocks, AVideoCountLockShowsItsSavedProgressOnTheNextVisit) {
    // Written before the visit, because the lock reads its progress when it starts.
    app.store().set_int("lock_video_count", 2);
    visit();
    EXPECT_EQ(progress("Shop/Item_count/lock_video_count"), "2/3");
    EXPECT_FALSE(usable("Shop/Item_count"));
}

TEST_F(RewardedLocks, APermanentLockOpensForGoodAfterOneVideo) {
    const std::string lock = "Shop/Item_permanent/lock_permanent";
    visit();
    EXPECT_FALSE(usable("Shop/Item_permanent"));
    EXPECT_EQ(progress(lock), "0/1");
    // Merely showing the lock writes nothing to the store; the key appears with the first video.
    EXPECT_EQ(stored("lock_permanent"), std::nullopt);
    video_watched(lock);
    EXPECT_TRUE(usable("Shop/Item_permanent"));
    EXPECT_FALSE(lock_present(lock));
    EXPECT_EQ(stored("lock_permanent"), 1);

    visit();
    EXPECT_TRUE(usable("Shop/Item_permanent"));
    EXPECT_FALSE(lock_present(lock));
    // Unlike the video-count lock, a later visit leaves the stored value at 1.
    EXPECT_EQ(stored("lock_permanent"), 1);
}

TEST_F(RewardedLocks, ATemporaryLockOpensForTheVisitOnly) {
    const std::string lock = "Shop/Item_temp/lock_temp";
    visit();
    EXPECT_FALSE(usable("Shop/Item_temp"));
    video_watched(lock);
    EXPECT_TRUE(usable("Shop/Item_temp"));
    EXPECT_TRUE(logged("Rewarded Ad Showed Give Reward"));
    // Nothing is saved, and that is why the next visit finds the item locked again.
    EXPECT_EQ(stored("lock_temp"), std::nullopt);

    visit();
    EXPECT_FALSE(usable("Shop/Item_temp"));
    EXPECT_TRUE(lock_present(lock));
}

// The crate has both a collider and a button. The lock switches the collider and leaves the button
// alone, so the button is usable even while the crate is locked.
TEST_F(RewardedLocks, ALockTakesTheBoxColliderBeforeTheButton) {
    visit();
    EXPECT_FALSE(find("Shop/Crate")->get<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(usable("Shop/Crate"));
    video_watched("Shop/Crate/lock_crate");
    EXPECT_TRUE(find("Shop/Crate")->get<engine::BoxCollider>()->enabled());
}

TEST_F(RewardedLocks, ALockWithoutItsProgressTextFailsButStaysLocked) {
    visit();
    // The missing text makes the lock's start fail with one report, but the failure must not leave
    // the item usable.
    EXPECT_FALSE(usable("Shop/Item_untexted"));
    ASSERT_EQ(reporter->reports.size(), 1u);
    EXPECT_EQ(reporter->reports[0].function, "function not set");
}

TEST_F(RewardedLocks, AFailedVideoAtALockSaysSo) {
    visit();
    app.world().send_message(*find("Shop/Item_temp/lock_temp"), "RewardedVideoFailed");
    // This toast belongs to the lock and differs from the adapters' "Rewarded Ad Failed". The
    // message changes nothing about the lock itself.
    EXPECT_EQ(toast_texts(), std::vector<std::string>{"Rewarded Video Ad Failed"});
    EXPECT_FALSE(usable("Shop/Item_temp"));
}

// The whole path in one test: tap, connectivity check, AdMob video, reward message, unlocked item
// and saved key.
TEST_F(RewardedLocks, TappingALockAndWatchingAVideoUnlocksItsItem) {
    fill(AdNetwork::admob, AdKind::rewarded);
    build();
    run(1.0);
    // Entered after build(), so the ad objects have to survive the scene load for the tap to show
    // a video.
    visit();
    auto* lock = find("Shop/Item_permanent/lock_permanent")->get<DestroyableRewardedAdCaller_TK>();
    lock->CallRewardedVideo();
    run(0.1);
    ASSERT_EQ(video_on_screen(*this), AdNetwork::admob);
    // Starting the video is not enough; the item opens only when the reward arrives.
    EXPECT_FALSE(usable("Shop/Item_permanent"));
    run(4.0);
    EXPECT_TRUE(usable("Shop/Item_permanent"));
    EXPECT_EQ(stored("lock_permanent"), 1);
}

} // namespace

// The consent panel and the back key, the rate popup's schedule and its rate button, and the
// privacy panel, on the real "main_menu" scene.
#include "main_menu_fixture.hpp"

#include "game/ad_config_links.hpp"
#include "kit/guard.hpp"
#include "menus/main_menu_buttons_tk.hpp"
#include "menus/popup_handler_tk.hpp"

#include <vector>

namespace {

namespace keys = store_keys;

constexpr std::string_view consent = "Canvas/GDPRPanel";
// RateUsPanel and rateUsPopUp are separate objects. The back key opens the panel, while the popup
// comes up by itself on a count of menu starts.
constexpr std::string_view rate_us_panel = "Canvas/RateUsPanel";
constexpr std::string_view exit_panel = "Canvas/exit_panel";
constexpr std::string_view rate_popup = "Canvas/rateUsPopUp";
constexpr std::string_view privacy_panel = "Canvas/PrivacyPanel";
// This address serves two purposes: Popups puts it into the configuration as the rate link, and
// the Android test expects it although nothing there sets rates_us.
constexpr const char* store_page = "https://play.google.com/store/apps/details?id=com.quellbrook.zombiemission";

class Popups : public test::MainMenuTest {
protected:
    // The base fixture has already built the application, so the links can be filled in here,
    // before a test opens the menu.
    Popups() {
        config_links(app).rates_us = store_page;
        config_links(app).moreGames = "https://play.google.com/store/apps/developer?id=Quellbrook+Games";
        config_links(app).privacypolicy = "https://quellbrook.games/privacy-policy.html";
    }
    // The component is looked up anew on each call because opening the menu again replaces the
    // scene's objects, and a reference kept from before would dangle. A menu must be loaded, as
    // the result of get() is dereferenced unchecked.
    MainMenuButtons_TK& buttons() { return *named("Canvas").get<MainMenuButtons_TK>(); }
};

// ispanel, not the panels themselves, decides what the back key does. While it is true a press
// closes the rate panel if it is up and clears the flag; while it is false a press opens the panel
// and sets it. The visible consent panel starts it as true, so the first press opens nothing.
TEST_F(Popups, TheBackKeyAlternatesAndLeavesTheConsentPanelUp) {
    open_main_menu();
    ASSERT_TRUE(shown(consent));
    EXPECT_TRUE(buttons().ispanel);
    const struct {
        bool rate_us_shown;
        bool ispanel;
    } after_each_back[] = {{false, false}, {true, true}, {false, false}, {true, true}};
    for (const auto& expected : after_each_back) {
        back_key();
        EXPECT_EQ(shown(rate_us_panel), expected.rate_us_shown);
        EXPECT_EQ(buttons().ispanel, expected.ispanel);
        EXPECT_FALSE(shown(exit_panel));
        EXPECT_TRUE(shown(consent)) << "the back key never closes the consent panel";
    }
}

TEST_F(Popups, AcceptingConsentFirstLeavesOneBackPressThatOnlyClears) {
    open_main_menu();
    ASSERT_TRUE(press("Canvas/GDPRPanel/GDPRAcceptBtn"));
    EXPECT_EQ(get(keys::privacy), 1);
    EXPECT_FALSE(shown(consent));
    // Accepting hides the consent panel but leaves ispanel true, so the first back press only
    // clears the flag and the second opens the rate panel. After a later start with consent saved
    // the flag begins false, and that extra press is gone.
    EXPECT_TRUE(buttons().ispanel);
    back_key();
    EXPECT_FALSE(shown(rate_us_panel));
    back_key();
    EXPECT_TRUE(shown(rate_us_panel));

    open_menu();
    EXPECT_FALSE(shown(consent)) << "consent given on an earlier start";
    EXPECT_FALSE(buttons().ispanel);
}

// With rateus at 1 the back key opens the exit panel in place of the rate panel. Consent is stored
// beforehand so that ispanel starts false and the very first press opens it.
TEST_F(Popups, RateusSelectsTheExitPanelForTheBackKey) {
    set(keys::privacy, 1);
    set(keys::rateus, 1);
    open_main_menu();
    back_key();
    EXPECT_TRUE(shown(exit_panel));
    EXPECT_FALSE(shown(rate_us_panel));
    ASSERT_TRUE(press("Canvas/exit_panel/ExitNoBtn"));
    EXPECT_FALSE(shown(exit_panel));
    EXPECT_TRUE(shown("Canvas/main_menu_panel"));
    EXPECT_FALSE(buttons().ispanel);
    // ExitNoBtn cleared ispanel as well as closing the panel, so one press is enough to bring the
    // panel back.
    back_key();
    ASSERT_TRUE(press("Canvas/exit_panel/ExitYesBtn"));
    EXPECT_TRUE(app.quit_requested());
}

TEST_F(Popups, TheRateUsPanelOpensTheStorePageAndCloses) {
    set(keys::privacy, 1);
    open_main_menu();
    back_key();
    ASSERT_TRUE(press("Canvas/RateUsPanel/RateUsRateBtn"));
    EXPECT_EQ(links.links(), std::vector<std::string>{store_page});
    EXPECT_FALSE(shown(rate_us_panel));
    EXPECT_FALSE(buttons().ispanel);
}

// The count is read at the start and then raised by one. On start 3 it reads 3, the popup shows
// and 4 is stored, so the stored value always runs one ahead of the start number. Ten starts take
// in the quiet one after the ninth.
TEST_F(Popups, ThePopupShowsOnStarts3And6And9) {
    for (int start = 1; start <= 10; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        open_menu();
        EXPECT_EQ(shown(rate_popup), start % 3 == 0);
        EXPECT_EQ(named("Canvas").get<PopupHandler_TK>()->showingRatePopup, start % 3 == 0);
        EXPECT_EQ(get(keys::ratePopupCount), start + 1);
    }
}

TEST_F(Popups, RatingStopsTheSchedule) {
    for (int start = 1; start <= 3; ++start)
        open_menu();
    ASSERT_TRUE(shown(rate_popup));
    ASSERT_TRUE(press("Canvas/rateUsPopUp/RatePopupRateBtn"));
    EXPECT_EQ(get(keys::AppRate), 1);
    EXPECT_EQ(links.links(), std::vector<std::string>{store_page});
    EXPECT_FALSE(shown(rate_popup));
    // Starts 6 and 9 would have shown the popup again. Once AppRate is 1 the count stays at the 4
    // that start 3 left, so rating stops the counting as well as the popup.
    for (int start = 4; start <= 9; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        open_menu();
        EXPECT_FALSE(shown(rate_popup));
        EXPECT_EQ(get(keys::ratePopupCount), 4);
    }
}

TEST_F(Popups, ThePrivacyPanelHidesItselfOnceAccepted) {
    open_menu();
    EXPECT_TRUE(shown(privacy_panel));
    // Ten seconds is well past the loading wait, so no timer of the menu closes this panel.
    // Visiting the policy does not close it either, which is why Accept can still be pressed
    // afterwards.
    run(10);
    EXPECT_TRUE(shown(privacy_panel)) << "only the scene's wiring closes it";
    ASSERT_TRUE(press("Canvas/PrivacyPanel/PrivacyVisitBtn"));
    EXPECT_EQ(links.links(), std::vector<std::string>{"https://quellbrook.games/privacy-policy.html"});
    ASSERT_TRUE(press("Canvas/PrivacyPanel/PrivacyAcceptBtn"));
    EXPECT_EQ(get(keys::PrivacyPolicy), 1);
    EXPECT_FALSE(shown(privacy_panel));
    open_menu();
    EXPECT_FALSE(shown(privacy_panel));
    // PrivacyPolicy belongs to this panel and privacy to the consent panel. Accepting one must not
    // count as accepting the other.
    EXPECT_EQ(get(keys::privacy), 0) << "the two consents are independent";
}

TEST_F(Popups, TheMenuLinksComeFromTheAdConfiguration) {
    set(keys::privacy, 1);
    open_main_menu();
    // The methods are called directly, with no button between, so the test covers where the
    // addresses come from and not the scene's wiring. Both land in one list, in call order.
    buttons().MoreGames();
    buttons().PrivacyPolicyLink();
    EXPECT_EQ(links.links(), (std::vector<std::string>{"https://play.google.com/store/apps/developer?id=Quellbrook+Games",
                                                       "https://quellbrook.games/privacy-policy.html"}));
}

// The popup handler alone, with a reporter that keeps what the guard hands it.
class RateButton : public ::testing::Test {
protected:
    // Reports are kept in memory and nothing is sent. In each pair first is the exception text and
    // second the name of the guarded operation.
    struct KeptReports : kit::ExceptionReporter {
        void SendExceptionEmail(const std::string& exception, const std::string& function) override {
            reports.push_back({exception, function});
        }
        std::vector<std::pair<std::string, std::string>> reports;
    };

    // The popup is assigned before the first frame, so the handler already has it when its start
    // code runs. The reporter goes in ahead of the handler so that no failure is missed.
    explicit RateButton(engine::PlatformKind platform = engine::PlatformKind::headless) : app(config(platform, links)) {
        engine::Object& owner = app.world().create("reporter");
        kit::install_reporter(app, owner, reporter);
        engine::Object& popup = app.world().create("rateUsPopUp");
        popup.set_active(false);
        handler = &app.world().create("popups").add<PopupHandler_TK>();
        handler->rateUsPopUp = popup;
        app.frame(0.02);
    }
    // This has to be static, since it runs in the initializer of app before the fixture is
    // complete. The configuration keeps only the address of the opener, so the opener must outlive
    // the application.
    static engine::ApplicationConfig config(engine::PlatformKind platform, platform::RecordingUrlOpener& opener) {
        engine::ApplicationConfig c = test::test_config();
        c.platform = platform;
        c.url_opener = &opener;
        return c;
    }

    // The order of these members matters: links and reporter are built before app and destroyed
    // after it, so the application never holds a recorder that is already gone.
    platform::RecordingUrlOpener links;
    KeptReports reporter;
    engine::Application app;
    PopupHandler_TK* handler = nullptr;
};

// On the headless platform RateUs() fails before it saves AppRate. The flag stays 0, so the popup
// would keep its schedule, and the guard passes the failure on under the operation's name.
TEST_F(RateButton, AFailureEndsRateUsBeforeTheFlagAndNamesTheOperation) {
    handler->RateUs();
    EXPECT_EQ(store_keys::AppRate.get(app.store()), 0);
    EXPECT_TRUE(links.links().empty());
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].second, "PopupHandler_TK : RateUs()");
}

// Only the platform differs from RateButton, so the two tests together tie the failure to the
// platform and not to the setup.
class RateButtonOnAndroid : public RateButton {
protected:
    RateButtonOnAndroid() : RateButton(engine::PlatformKind::android) {}
};

TEST_F(RateButtonOnAndroid, OpensTheStorePageOfThisPackage) {
    handler->RateUs();
    EXPECT_EQ(links.links(), std::vector<std::string>{store_page});
    EXPECT_EQ(store_keys::AppRate.get(app.store()), 1);
}

// A raw & would start a new query parameter and a raw # would cut the query off, so both are
// encoded, as is % itself. In the second case & becomes %26, # %23, % %25 and the space %20.
// Letters, dots and hyphens pass unchanged, and a newline takes two digits, %0A.
TEST(StoreDetailsLink, APackageIdGoesIntoTheQueryPercentEncoded) {
    const struct {
        const char* id;
        const char* query;
    } cases[] = {
        {"a.b.c", "a.b.c"}, {"a&b#c%d e", "a%26b%23c%25d%20e"}, {"\"q'", "%22q%27"}, {"$(id)`x`", "%24%28id%29%60x%60"}, {"a\nb", "a%0Ab"},
        {"-rf", "-rf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string link = menus::store_details_link(c.id);
        EXPECT_EQ(link, std::string("https://play.google.com/store/apps/details?id=") + c.query);
        EXPECT_TRUE(platform::is_web_link(link));
    }
}

} // namespace

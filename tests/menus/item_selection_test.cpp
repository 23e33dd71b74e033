// The item screen: browsing and its button states, the price bar, buying with mission cash,
// the short-of-cash message and the hand-over to the mode selection.
#include "main_menu_fixture.hpp"

#include "menus/item_selection.hpp"

namespace {

namespace keys = store_keys;

constexpr std::string_view next_btn = "GunSelection/NextItemBtn";
constexpr std::string_view back_btn = "GunSelection/PrevItemBtn";
constexpr std::string_view buy_btn = "GunSelection/BuyBtn";
constexpr std::string_view price = "GunSelection/cashBarText/price";
constexpr std::string_view message = "GunSelection/not_enough_cash";

class ItemScreen : public test::MainMenuTest {
protected:
    void open_item_screen() {
        open_main_menu();
        ASSERT_TRUE(press("Canvas/main_menu_panel/PlayBtn"));
    }
    // Looked up on each call and not kept, because open_menu loads the scene again and a stored
    // reference would belong to the earlier load.
    item_selection& screen() { return *named("GunSelection").get<item_selection>(); }
    // The counter starts at 0 while item names start at 1, so counter 3 means that item_4 is on
    // show.
    int counter() { return item_selection::item_counter(app); }
    bool item_shown(int n) { return shown("GunSelection/items/item_" + std::to_string(n)); }
    // True only when the button, the bar and its text are all shown. A false result therefore
    // proves just that at least one of them is hidden.
    bool price_shown() { return shown(buy_btn) && shown("GunSelection/cashBar") && shown("GunSelection/cashBarText"); }
    // Counts from item 1, so the screen must still be there: browse_to(4) presses next three
    // times. A failed press ends this helper but not the calling test.
    void browse_to(int item) {
        for (int n = 1; n < item; ++n)
            ASSERT_TRUE(press(next_btn));
    }
};

TEST_F(ItemScreen, AFreshInstallOwnsItem1AndShowsNoPriceForIt) {
    open_item_screen();
    EXPECT_EQ(get(keys::BuyItem(1)), 1);
    EXPECT_TRUE(item_shown(1));
    EXPECT_FALSE(price_shown());
    EXPECT_FALSE(usable(back_btn));
    EXPECT_TRUE(usable(next_btn));
    EXPECT_EQ(text("GunSelection/cash"), "0");
}

TEST_F(ItemScreen, Item1IsOwnedAgainAtEveryStart) {
    set(keys::BuyItem(1), 0);
    // The start step of the menu writes the 1 over the stored 0, without the item screen being
    // opened.
    open_menu();
    EXPECT_EQ(get(keys::BuyItem(1)), 1);
}

TEST_F(ItemScreen, BrowsingThroughAllItemsAndBack) {
    // Ten presses, five forward and five back, with the state expected after each. Counter 1 is
    // item 2 at 600, and the way back must give the same prices as the way out.
    const struct {
        std::string_view button;
        int counter;
        bool next_usable;
        bool back_usable;
        const char* price; // nullptr: owned, no price bar
    } steps[] = {
        {next_btn, 1, true, true, "600"},    {next_btn, 2, true, true, "1500"},  {next_btn, 3, true, true, "800"},
        {next_btn, 4, true, true, "2200"},   {next_btn, 5, false, true, "3000"}, {back_btn, 4, true, true, "2200"},
        {back_btn, 3, true, true, "800"},    {back_btn, 2, true, true, "1500"},  {back_btn, 1, true, true, "600"},
        {back_btn, 0, true, false, nullptr},
    };
    open_item_screen();
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " to " + std::to_string(s.counter));
        ASSERT_TRUE(press(s.button));
        EXPECT_EQ(counter(), s.counter);
        // Each step of browsing also saves the counter, counted from 0 like the counter itself.
        EXPECT_EQ(get(keys::SelectIem), s.counter);
        // Checks all six items on every step, so an earlier item left visible would fail as surely
        // as a missing one.
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(item_shown(n), n == s.counter + 1) << "item " << n;
        EXPECT_EQ(usable(next_btn), s.next_usable);
        EXPECT_EQ(usable(back_btn), s.back_usable);
        EXPECT_EQ(price_shown(), s.price != nullptr);
        if (s.price) {
            EXPECT_EQ(text(price), s.price);
        }
    }
}

TEST_F(ItemScreen, TheEndsHoldTheCounter) {
    open_item_screen();
    EXPECT_FALSE(press(back_btn)) << "unusable at the first item";
    // The direct call goes around the unusable button and shows that the method itself stops at 0.
    // The call to next_item further down does the same for the upper end, where item 6 is counter
    // 5.
    screen().prev_item();
    EXPECT_EQ(counter(), 0);
    browse_to(6);
    EXPECT_FALSE(press(next_btn)) << "unusable at the last item";
    screen().next_item();
    EXPECT_EQ(counter(), 5);
    EXPECT_TRUE(item_shown(6));
}

TEST_F(ItemScreen, TheShownItemStartsAgainAtItem1) {
    open_item_screen();
    browse_to(4);
    // The counter is read through the application and not through a component, so this second load
    // has to bring it back from 3 to 0.
    open_menu();
    EXPECT_EQ(counter(), 0);
    // The item screen is not opened after the second load, so the items' own active flags are
    // checked instead of what is on screen.
    EXPECT_TRUE(named("GunSelection/items/item_1").active_self());
    EXPECT_FALSE(named("GunSelection/items/item_4").active_self());
}

TEST_F(ItemScreen, BuyingAtExactlyThePriceLeavesNothing) {
    set(keys::TotalCash, 600);
    open_item_screen();
    browse_to(2);
    ASSERT_TRUE(press(buy_btn));
    EXPECT_EQ(get(keys::TotalCash), 0);
    EXPECT_EQ(get(keys::BuyItem(2)), 1);
    EXPECT_FALSE(price_shown());
    EXPECT_EQ(text("GunSelection/cash"), "0");
    // Leaving item 2 and coming back makes the screen work out the price bar again from the saved
    // purchase, not just keep what the purchase itself hid.
    press(back_btn);
    press(next_btn);
    EXPECT_FALSE(price_shown()) << "an owned item shows no price";
}

TEST_F(ItemScreen, BuyingAnOwnedItemChangesNothing) {
    set(keys::TotalCash, 1000);
    set(keys::BuyItem(2), 1);
    open_item_screen();
    browse_to(2);
    EXPECT_FALSE(shown(buy_btn));
    // The hidden button cannot be used for this, so the method is called directly. Unlike press it
    // runs no frame, hence the one that follows.
    screen().buy_item();
    app.frame(frame_seconds);
    EXPECT_EQ(get(keys::TotalCash), 1000);
    EXPECT_FALSE(shown(message));
    EXPECT_FALSE(price_shown());
}

TEST_F(ItemScreen, TwoPressesShortOfCashHideTheMessageTwoSecondsAfterTheFirst) {
    set(keys::TotalCash, 599);
    open_item_screen();
    browse_to(2);
    ASSERT_TRUE(press(buy_btn));
    EXPECT_TRUE(shown(message));
    // Each press runs a frame of 0.05 s, so the second press comes 1.05 s after the first. The
    // checks below then fall at 1.95 s and 2.05 s. A wait restarted by the second press would keep
    // the message up until about 3.05 s.
    run(1.0);
    ASSERT_TRUE(press(buy_btn));
    run(0.85);
    EXPECT_TRUE(shown(message)) << "1.9 s after the first press";
    run(0.1);
    EXPECT_FALSE(shown(message)) << "2.0 s after the first press";
    // Runs to about 3.55 s, beyond the two seconds of the second press as well, to show that the
    // message does not come back.
    run(1.5);
    EXPECT_FALSE(shown(message));
    EXPECT_EQ(get(keys::TotalCash), 599);
    EXPECT_EQ(get(keys::BuyItem(2)), 0);
    EXPECT_TRUE(price_shown());
}

TEST_F(ItemScreen, NextSavesMode1AndShowsTheModeSelection) {
    set(keys::SelectMode, 2);
    open_item_screen();
    ASSERT_TRUE(press("GunSelection/ContinueBtn"));
    EXPECT_EQ(get(keys::SelectMode), 1);
    EXPECT_TRUE(shown("Canvas/mode_selection_pannel"));
    // The screen is hidden by switching off its canvas, which is why the canvas is looked at here
    // and not the active flag of the object.
    EXPECT_FALSE(named("GunSelection").get<engine::Canvas>()->enabled());
}

// The item screen alone with two items, where the browse tests of the last and the second
// item exclude each other.
class TwoItems : public ::testing::Test {
protected:
    // Builds the screen by hand with just the objects that item_selection refers to. All
    // references are filled in before the first frame, because the start step that runs there
    // already uses them.
    TwoItems() {
        engine::World& world = app.world();
        engine::Object& root = world.create("GunSelection");
        root.add<engine::Canvas>();
        auto button = [&](const std::string& name, bool usable) -> engine::Object& {
            engine::Object& o = world.create(name, &root);
            // All three buttons begin usable, so an unusable one seen in the test was switched off
            // by the component.
            o.add<engine::Button>().interactable = usable;
            return o;
        };
        screen = &root.add<item_selection>();
        screen->items = {world.create("item_1", &root), world.create("item_2", &root)};
        // Prices in the order of the items. Item 1 has 0, and the 50 of item 2 is the text that
        // the test expects in the price bar.
        screen->item_val = {0, 50};
        screen->next_btn = button("next", true);
        screen->back_btn = button("back", true);
        screen->buyBtn = button("buy", true);
        screen->cashBar = world.create("cashBar", &root);
        engine::Object& bar_text = world.create("cashBarText", &root);
        // The price text must be the first child of the bar text, since the test reads it through
        // the front of the child list.
        world.create("price", &bar_text).add<engine::Text>();
        screen->cashBarText = bar_text;
        screen->not_enough_cash = world.create("not_enough_cash", &root);
        screen->next_panel = world.create("next_panel", &root);
        screen->click = world.create("click", &root);
        screen->click->add<engine::AudioSource>();
        // Runs the start step, after which item 1 is on show and back is unusable.
        app.frame(0.02);
    }
    bool usable(const engine::ObjectRef& button) { return button->get<engine::Button>()->interactable; }

    engine::Application app{test::test_config()};
    // Points to a component that belongs to the world of app, so it is never deleted here.
    item_selection* screen = nullptr;
};

TEST_F(TwoItems, NextReachesTheLastItemAndBackStaysUnusable) {
    EXPECT_FALSE(usable(screen->back_btn));
    screen->next_item();
    EXPECT_EQ(item_selection::item_counter(app), 1);
    EXPECT_FALSE(usable(screen->next_btn));
    // Counter 1 is the last item and the second one at once, and here the state of the last item
    // applies: next is switched off and back is left as it was. The test therefore returns with a
    // direct call to prev_item.
    EXPECT_FALSE(usable(screen->back_btn));
    EXPECT_TRUE(screen->items[1]->active_self());
    EXPECT_EQ(screen->cashBarText->children().front()->get<engine::Text>()->text, "50");
    screen->prev_item();
    EXPECT_EQ(item_selection::item_counter(app), 0);
    EXPECT_TRUE(usable(screen->next_btn));
    EXPECT_FALSE(usable(screen->back_btn));
}

} // namespace

namespace {

// Both shops show the same stored cash: what one spends, the other shows as soon as the
// player comes back to it, without a new start of the scene.
TEST_F(ItemScreen, ACashTextShowsTheStoredCashWheneverItsScreenIsShown) {
    set(keys::TotalCash, 2400);
    open_item_screen();
    ASSERT_TRUE(press(next_btn));
    ASSERT_TRUE(press(buy_btn));
    ASSERT_EQ(get(keys::TotalCash), 1800) << "item 2 costs 600";
    // Opens the gun shop in the same run of the scene, so its cash text has to pick up the 1800
    // left by the purchase and not the 2400 from the start.
    ASSERT_TRUE(press("GunSelection/GunShopBtn"));
    EXPECT_EQ(text("GunSelection/GunShopPanel/gun_cash"), "1800") << "the gun shop after a purchase on the item screen";
    ASSERT_TRUE(press("GunSelection/GunShopPanel/Gun1/BuyGun1Btn"));
    ASSERT_TRUE(press("GunSelection/GunShopPanel/GunShopBackBtn"));
    // Gun 1 costs 1000, so 1800 becomes 800. The item screen last showed 1800 and has to read the
    // store again when the player returns.
    EXPECT_EQ(text("GunSelection/cash"), "800") << "the item screen after a purchase in the gun shop";
    ASSERT_TRUE(press("GunSelection/ShopBackBtn"));
    set(keys::TotalCash, 950);
    // The store was changed to 950 while the item screen was closed and no shop took part, so only
    // showing the screen again can bring in the new value.
    ASSERT_TRUE(press("Canvas/main_menu_panel/PlayBtn"));
    EXPECT_EQ(text("GunSelection/cash"), "950") << "the item screen shown again after the cash changed elsewhere";
}

} // namespace

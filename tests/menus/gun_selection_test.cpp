// The gun shop reached from the item screen: fixed prices, owned markers, the short-of-cash
// message, and the mission start four seconds after its play button.
#include "main_menu_fixture.hpp"

#include "menus/gun_selection.hpp"

namespace {

namespace keys = store_keys;

constexpr std::string_view shop = "GunSelection/GunShopPanel";

class GunShop : public test::MainMenuTest {
protected:
    // Stored cash and unlocks are set before this call, so that the shop opens with them. A failed
    // ASSERT leaves only this helper, and the test that called it runs on.
    void open_shop() {
        open_main_menu();
        ASSERT_TRUE(press("Canvas/main_menu_panel/PlayBtn"));
        ASSERT_TRUE(press("GunSelection/GunShopBtn"));
        ASSERT_TRUE(shown(shop));
    }
    // Builds the path of a part below one gun, so gun(3, "equipped") gives
    // "GunSelection/GunShopPanel/Gun3/equipped".
    std::string gun(int n, std::string_view part) { return std::string(shop) + "/Gun" + std::to_string(n) + "/" + std::string(part); }
    bool buyable(int n) { return shown(gun(n, "BuyGun" + std::to_string(n) + "Btn")); }
    bool marked(int n) { return shown(gun(n, "equipped")); }
    gun_selection& shop_component() { return *named(shop).get<gun_selection>(); }
};

TEST_F(GunShop, Gun3WithExactly2500LeavesNothingAndShowsItsMarker) {
    set(keys::TotalCash, 2500);
    open_shop();
    EXPECT_EQ(text(std::string(shop) + "/gun_cash"), "2500");
    ASSERT_TRUE(press(gun(3, "BuyGun3Btn")));
    EXPECT_EQ(get(keys::TotalCash), 0);
    EXPECT_EQ(get(keys::UnlockGun(3)), 1);
    EXPECT_TRUE(marked(3));
    EXPECT_FALSE(buyable(3));
    EXPECT_EQ(text(std::string(shop) + "/gun_cash"), "0");
}

TEST_F(GunShop, OwnedGunsShowTheirMarkerAndBuyingOneAgainChangesNothing) {
    set(keys::TotalCash, 5000);
    set(keys::UnlockGun(2), 1);
    set(keys::UnlockGun(5), 1);
    open_shop();
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(marked(n), n == 2 || n == 5);
        EXPECT_EQ(buyable(n), !(n == 2 || n == 5));
    }
    // Called directly because the buy button of an owned gun is hidden. The 5000 in cash would
    // cover the price of 1500, so unchanged cash shows that ownership stopped the purchase.
    shop_component().buy_Gun(2);
    EXPECT_EQ(get(keys::TotalCash), 5000);
    EXPECT_FALSE(shown(std::string(shop) + "/gun_not_enough_cash"));
}

TEST_F(GunShop, PricesAndTheRefusalShortOfCash) {
    const struct {
        int gun;
        // The price is 5000 minus this value, so gun 2 costs 1500 and gun 5 takes everything.
        // Numbers 0 and 6 lie outside the five guns and leave the cash as it was.
        int cash_left_of_5000;
    } cases[] = {{1, 4000}, {2, 3500}, {3, 2500}, {4, 2000}, {5, 0}, {0, 5000}, {6, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gun);
        set(keys::TotalCash, 5000);
        // The store outlives each pass of the loop, so guns bought in earlier cases are cleared
        // and every case starts with none owned.
        for (int n = 1; n <= 5; ++n)
            set(keys::UnlockGun(n), 0);
        open_shop();
        shop_component().buy_Gun(c.gun);
        EXPECT_EQ(get(keys::TotalCash), c.cash_left_of_5000);
    }
}

TEST_F(GunShop, ShortOfCashShowsTheMessageForTwoSecondsAndBuysNothing) {
    set(keys::TotalCash, 999);
    open_shop();
    ASSERT_TRUE(press(gun(1, "BuyGun1Btn")));
    EXPECT_TRUE(shown(std::string(shop) + "/gun_not_enough_cash"));
    // The press already ran one frame of 0.05 s, so this ends at 1.95 s, just before the message
    // goes. The next two frames reach 2.05 s, just after.
    run(1.9);
    EXPECT_TRUE(shown(std::string(shop) + "/gun_not_enough_cash"));
    run(0.1);
    EXPECT_FALSE(shown(std::string(shop) + "/gun_not_enough_cash"));
    EXPECT_EQ(get(keys::TotalCash), 999);
    EXPECT_EQ(get(keys::UnlockGun(1)), 0);
    EXPECT_TRUE(buyable(1));
}

TEST_F(GunShop, PlayStartsTheMissionFourSecondsLater) {
    set(keys::SelectMode, 1);
    set(keys::SelectLevel, 1);
    open_shop();
    ASSERT_TRUE(press(std::string(shop) + "/GunShopPlayBtn"));
    // With the frame of the press this is 3.95 s, still in the menu. Three more frames make 4.10
    // s, past the four seconds.
    run(3.9);
    EXPECT_EQ(app.scenes().active(), "main_menu");
    run(0.15);
    EXPECT_EQ(app.scenes().active(), "game_play");
}

} // namespace

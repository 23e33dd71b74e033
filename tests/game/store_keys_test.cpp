// The saved-store keys: names, read defaults and the numbered keys' ranges.
#include "game/store_keys.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Each test opens its own in-memory store, so no value carries over from one test to the next. A
// key carries its name and, for some keys, its default; the tests read and write through the key
// and use one raw read by name to confirm what was written. Keys without a default of their own
// take it from the caller as a second argument to get. Numbered keys are built from an index that
// is range-checked on construction.
TEST(StoreKeys, AbsentKeysReadTheirDefaults) {
    auto store = engine::KeyValueStore::open_in_memory();
    const struct {
        const store_keys::IntKey& key;
        int expected;
    } cases[] = {
        {store_keys::SelectMode, 0},       {store_keys::SelectLevel, 0},    {store_keys::Sound, 0},
        {store_keys::DONT_SHOW_AGAIN_, 1}, {store_keys::ratePopupCount, 1}, {store_keys::DAILY_BONUS_NUMBER_, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.key.get(*store), c.expected) << c.key.name();
    EXPECT_EQ(store_keys::DAILY_BONUS_LAST_TIME_.get(*store), "");
    // Reading the default must not write it back: the key still counts as absent after the get
    // above.
    EXPECT_FALSE(store_keys::DAILY_BONUS_LAST_TIME_.stored(*store));
}

TEST(StoreKeys, AStoredValueWinsOverTheDefault) {
    auto store = engine::KeyValueStore::open_in_memory();
    store_keys::DONT_SHOW_AGAIN_.set(*store, 0);
    // The fallback 7 differs from the stored 0 and from the key's default 1, so getting 0 proves
    // that the value was written under this name.
    EXPECT_EQ(store->get_int("DONT_SHOW_AGAIN_", 7), 0);
    EXPECT_EQ(store_keys::DONT_SHOW_AGAIN_.get(*store), 0);
    store_keys::DONT_SHOW_AGAIN_.remove(*store);
    EXPECT_EQ(store_keys::DONT_SHOW_AGAIN_.get(*store), 1);
}

TEST(StoreKeys, DesignerDefaultsComeFromTheReader) {
    auto store = engine::KeyValueStore::open_in_memory();
    EXPECT_EQ(store_keys::menu_ads_sequence.get(*store, 3), 3);
    EXPECT_EQ(store_keys::admobBanner.get(*store, "designer-id"), "designer-id");
    // A stored 0 has to beat the caller's 3 and must not be taken for an absent key.
    store_keys::menu_ads_sequence.set(*store, 0);
    store_keys::admobBanner.set(*store, "remote-id");
    EXPECT_EQ(store_keys::menu_ads_sequence.get(*store, 3), 0);
    EXPECT_EQ(store_keys::admobBanner.get(*store, "designer-id"), "remote-id");
}

TEST(StoreKeys, NumberedKeysExistOnlyForRealItemsAndGuns) {
    EXPECT_EQ(store_keys::BuyItem(1).name(), "BuyItem1");
    EXPECT_EQ(store_keys::BuyItem(10).name(), "BuyItem10");
    EXPECT_EQ(store_keys::UnlockGun(5).name(), "UnlockGun5");
    EXPECT_THROW(store_keys::BuyItem(0), std::out_of_range);
    EXPECT_THROW(store_keys::BuyItem(11), std::out_of_range);
    EXPECT_THROW(store_keys::UnlockGun(6), std::out_of_range);
    EXPECT_EQ(store_keys::BuyItem(4).get(*engine::KeyValueStore::open_in_memory()), 0);
}

} // namespace

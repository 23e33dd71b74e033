// The gun shop of "main_menu".
#include "menus/gun_selection.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text.hpp"
#include "game/scene_lookup.hpp"
#include "game/store_keys.hpp"

// Sells guns for the stored cash and leads on to the game scene. The store holds both the cash and
// the ownership marks, so start rebuilds the screen from it, and buy_Gun writes each purchase back
// before switching that gun's objects. Guns are numbered from 1 but the price table from 0; the
// assertion keeps the table exactly as long as the gun count.
static_assert(gun_selection::gun_prices.size() == store_keys::gun_count);

void gun_selection::describe(engine::ClassBuilder<gun_selection>& c) {
    c.field("buy_btn", &gun_selection::buy_btn)
        .field("equi", &gun_selection::equi)
        .field("not_enough_cash", &gun_selection::not_enough_cash)
        .field("total_cash", &gun_selection::total_cash)
        .field("coin_value", &gun_selection::coin_value);
    // The names given to invoke, "RemoveCashImage" and "LoadNext", match names registered here;
    // keep them the same when renaming.
    c.operation("buy_Gun", &gun_selection::buy_Gun)
        .operation("purchase_gun", &gun_selection::purchase_gun)
        .operation("RemoveCashImage", &gun_selection::RemoveCashImage)
        .operation("got_to_next", &gun_selection::got_to_next)
        .operation("LoadNext", &gun_selection::LoadNext);
}

void gun_selection::start() {
    game::required(not_enough_cash, "not_enough_cash").set_active(false);
    refresh_cash();
    coin_value = 0;
    for (int gun = 1; gun <= store_keys::gun_count; ++gun)
        show_owned(gun, store_keys::UnlockGun(gun).get(app().store()) != 0);
}

// Exactly one of the gun's two objects is left active. Gun 3 uses element 2 of both lists.
void gun_selection::show_owned(int gun, bool owned) {
    game::element(buy_btn, gun - 1, "buy_btn").set_active(!owned);
    game::element(equi, gun - 1, "equi").set_active(owned);
}

void gun_selection::update() {
    if (engine::ui_visible(object())) refresh_cash();
}

void gun_selection::refresh_cash() {
    game::component_of<engine::Text>(game::required(total_cash, "total_cash")).text =
        std::to_string(store_keys::TotalCash.get(app().store()));
}

// Numbers outside the range and guns already owned are ignored, so a repeated press does not
// charge twice. Gun 3 costs gun_prices[2], 2500: with 2499 in cash the message appears for two
// seconds, with exactly 2500 the purchase goes through and leaves 0.
void gun_selection::buy_Gun(int gun_Val) {
    if (gun_Val < 1 || gun_Val > store_keys::gun_count) return;
    const store_keys::IntKey key = store_keys::UnlockGun(gun_Val);
    if (key.get(app().store()) != 0) return;
    coin_value = gun_prices[static_cast<std::size_t>(gun_Val - 1)];
    if (store_keys::TotalCash.get(app().store()) < coin_value) {
        game::required(not_enough_cash, "not_enough_cash").set_active(true);
        invoke("RemoveCashImage", message_seconds);
        return;
    }
    purchase_gun(coin_value);
    key.set(app().store(), 1);
    show_owned(gun_Val, true);
}

// Subtracts without looking at the balance; buy_Gun has compared it with the price beforehand.
void gun_selection::purchase_gun(int red_coin) {
    store_keys::TotalCash.set(app().store(), store_keys::TotalCash.get(app().store()) - red_coin);
    refresh_cash();
}

void gun_selection::RemoveCashImage() { game::required(not_enough_cash, "not_enough_cash").set_active(false); }

void gun_selection::got_to_next() { invoke("LoadNext", load_delay); }

void gun_selection::LoadNext() { app().scenes().load("game_play"); }

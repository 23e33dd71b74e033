// The item screen of "main_menu".
#include "menus/item_selection.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text.hpp"
#include "game/scene_lookup.hpp"
#include "game/store_keys.hpp"
#include "menus/menu_lookup.hpp"

namespace {
// Lets the player step through the items, see the price of those not owned and buy them with the
// stored cash. One counter, shared across the application, says which item is on screen; next_item
// and prev_item move it, show_item redraws from it and buy_item acts on it. Ownership lives in the
// store under keys that awake collects, so awake must run before an item is shown or bought.
// got_to_next then opens the following panel.
struct item_screen_shared {
    int item_counter = 0;
};
} // namespace

// Both overloads return a reference, so callers change the shared counter through it. As it does
// not belong to one component, start has to set it back to 0.
int& item_selection::item_counter() { return engine::class_wide<item_screen_shared>().item_counter; }
int& item_selection::item_counter(engine::Application& app) { return app.class_wide<item_screen_shared>().item_counter; }

void item_selection::describe(engine::ClassBuilder<item_selection>& c) {
    c.field("item_val", &item_selection::item_val)
        .field("items", &item_selection::items)
        .field("total_cash", &item_selection::total_cash)
        .field("next_btn", &item_selection::next_btn)
        .field("back_btn", &item_selection::back_btn)
        .field("cashBar", &item_selection::cashBar)
        .field("cashBarText", &item_selection::cashBarText)
        .field("buyBtn", &item_selection::buyBtn)
        .field("not_enough_cash", &item_selection::not_enough_cash)
        .field("next_panel", &item_selection::next_panel)
        .field("click", &item_selection::click)
        .field("coin_value", &item_selection::coin_value);
    c.operation("next_item", &item_selection::next_item)
        .operation("prev_item", &item_selection::prev_item)
        .operation("buy_item", &item_selection::buy_item)
        .operation("purchase_item", &item_selection::purchase_item)
        .operation("RemoveCashImage", &item_selection::RemoveCashImage)
        .operation("got_to_next", &item_selection::got_to_next)
        .operation("LoadNext", &item_selection::LoadNext)
        .operation("click_sound", &item_selection::click_sound);
}

// Position i holds the key of item i + 1, so index 2 gives the key of BuyItem(3). Clearing first
// keeps a second call from adding the keys twice.
void item_selection::awake() {
    item_data.clear();
    for (int item = 1; item <= store_keys::item_count; ++item)
        item_data.push_back(store_keys::BuyItem(item).name());
}

void item_selection::start() {
    game::required(not_enough_cash, "not_enough_cash").set_active(false);
    refresh_cash();
    coin_value = 0;
    item_counter(app()) = 0;
    for (int i = 0; i < item_total(); ++i)
        game::element(items, i, "items").set_active(false);
    game::element(items, 0, "items").set_active(true);
    set_usable(back_btn, "back_btn", false);
    show_price(false);
    // The first item is owned from the start, which is why its price is hidden above without a
    // look at the store.
    store_keys::BuyItem(1).set(app().store(), 1);
}

// Takes the zero-based index, while the error text counts from 1. The reference points into
// item_data and lasts until that list is changed.
const std::string& item_selection::item_key(int index) const {
    if (index < 0 || index >= static_cast<int>(item_data.size()))
        throw engine::MissingReference("item " + std::to_string(index + 1) + " has no saved key; the screen holds at most " +
                                       std::to_string(item_data.size()) + " items");
    return item_data[static_cast<std::size_t>(index)];
}

int item_selection::item_price(int index) const {
    if (index < 0 || index >= static_cast<int>(item_val.size()))
        throw engine::MissingReference("item_val has no price for item " + std::to_string(index + 1) + " (it holds " +
                                       std::to_string(item_val.size()) + ")");
    return item_val[static_cast<std::size_t>(index)];
}

void item_selection::set_usable(const engine::ObjectRef& button, std::string_view field, bool usable) {
    game::component_of<engine::Button>(game::required(button, field)).interactable = usable;
}

// The price text, its bar and the buy button are switched together, so a price is not left without
// its button.
void item_selection::show_price(bool shown) {
    game::required(cashBarText, "cashBarText").set_active(shown);
    game::required(cashBar, "cashBar").set_active(shown);
    game::required(buyBtn, "buyBtn").set_active(shown);
}

// Cash is read from the store on each visible update, so a change made elsewhere shows without a
// notice to this screen.
void item_selection::update() {
    if (engine::ui_visible(object())) refresh_cash();
}

void item_selection::refresh_cash() {
    const std::string cash = std::to_string(store_keys::TotalCash.get(app().store()));
    for (std::size_t i = 0; i < total_cash.size(); ++i)
        game::component_of<engine::Text>(game::element(total_cash, static_cast<int>(i), "total_cash")).text = cash;
}

// Hides every item before showing the current one, so it does not need to know which was visible
// before. An owned item ends with the price hidden; for the others the price is written first and
// then shown.
void item_selection::show_item() {
    const int shown = item_counter(app());
    for (int i = 0; i < item_total(); ++i)
        game::element(items, i, "items").set_active(false);
    game::element(items, shown, "items").set_active(true);
    // Saved as the zero-based index, for owned and unowned items alike, while BuyItem counts from
    // 1.
    store_keys::SelectIem.set(app().store(), shown);
    if (app().store().get_int(item_key(shown)) != 0) {
        show_price(false);
        return;
    }
    coin_value = item_price(shown);
    engine::Object& bar_text = game::required(cashBarText, "cashBarText");
    if (bar_text.children().empty())
        throw engine::MissingReference("cashBarText \"" + bar_text.path() + "\" has no child to carry the price");
    // The price goes into the first child of cashBarText, so the order of its children matters.
    game::component_of<engine::Text>(*bar_text.children().front()).text = std::to_string(coin_value);
    show_price(true);
}

// The counter stops at the last item. With four items, moving from 0 to 1 enables the back button,
// 2 changes neither button, and 3 disables the next button.
void item_selection::next_item() {
    click_sound();
    int& counter = item_counter(app());
    if (counter < item_total() - 1) ++counter;
    show_item();
    if (counter == item_total() - 1)
        set_usable(next_btn, "next_btn", false);
    else if (counter == 1)
        set_usable(back_btn, "back_btn", true);
}

// Mirrors next_item and stops at 0. With four items, moving from 3 to 2 enables the next button
// again, 1 changes neither, and 0 disables the back button.
void item_selection::prev_item() {
    click_sound();
    int& counter = item_counter(app());
    if (counter > 0) --counter;
    show_item();
    if (counter == item_total() - 2)
        set_usable(next_btn, "next_btn", true);
    else if (counter == 0)
        set_usable(back_btn, "back_btn", false);
}

// An item already owned returns at once and costs nothing. Cash equal to the price is enough: with
// a price of 1000, 1000 leaves 0, while 999 shows the message for message_seconds and changes no
// stored value.
void item_selection::buy_item() {
    const int shown = item_counter(app());
    const std::string& key = item_key(shown);
    if (app().store().get_int(key) != 0) return;
    coin_value = item_price(shown);
    if (store_keys::TotalCash.get(app().store()) < coin_value) {
        game::required(not_enough_cash, "not_enough_cash").set_active(true);
        invoke("RemoveCashImage", message_seconds);
        return;
    }
    purchase_item(coin_value);
    app().store().set_int(key, 1);
}

// Makes no check of its own and does not mark the item as owned; buy_item compares the cash before
// calling it and stores the ownership afterwards.
void item_selection::purchase_item(int red_coin) {
    click_sound();
    show_price(false);
    store_keys::TotalCash.set(app().store(), store_keys::TotalCash.get(app().store()) - red_coin);
    refresh_cash();
}

void item_selection::RemoveCashImage() { game::required(not_enough_cash, "not_enough_cash").set_active(false); }

// Stores mode 1, refreshes the level buttons and turns the gun selection canvas off before
// next_panel appears. The scene is not loaded here; that is left to LoadNext.
void item_selection::got_to_next() {
    store_keys::SelectMode.set(app().store(), 1);
    menus::refresh_level_buttons(object().world());
    menus::set_gun_selection_canvas(object().world(), false);
    game::required(next_panel, "next_panel").set_active(true);
}

void item_selection::LoadNext() { app().scenes().load("game_play"); }

void item_selection::click_sound() { menus::click_when_sound_on(app(), click, "click"); }

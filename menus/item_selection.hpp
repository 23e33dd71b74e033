// The item screen inside the canvas of "GunSelection": one item at a time, browsing, buying
// the shown item with mission cash, and the way on to the mode selection.
#pragma once

#include "engine/object.hpp"

#include <string>
#include <vector>

class item_selection : public engine::Component {
public:
    static constexpr std::string_view type_name = "item_selection";
    static void describe(engine::ClassBuilder<item_selection>& c);
    static constexpr double message_seconds = 2.0;

    // Shared by every item screen of the run, as the shown item's index always was.
    static int& item_counter();
    static int& item_counter(engine::Application& app);

    std::vector<std::string> item_data;
    std::vector<int> item_val;
    std::vector<engine::ObjectRef> items;
    std::vector<engine::ObjectRef> total_cash;
    engine::ObjectRef next_btn;
    engine::ObjectRef back_btn;
    engine::ObjectRef cashBar;
    engine::ObjectRef cashBarText;
    engine::ObjectRef buyBtn;
    engine::ObjectRef not_enough_cash;
    engine::ObjectRef next_panel;
    engine::ObjectRef click;
    int coin_value = 0;

    void awake() override;
    void start() override;
    // The cash can change behind this screen (the other shop spends it), so its texts read the
    // stored cash again on every frame the screen is on.
    void update() override;

    void next_item();
    void prev_item();
    void buy_item();
    void purchase_item(int red_coin);
    void RemoveCashImage();
    void got_to_next();
    void LoadNext();
    void click_sound();

private:
    int item_total() const { return static_cast<int>(items.size()); }
    const std::string& item_key(int index) const;
    int item_price(int index) const;
    void show_item();
    void show_price(bool shown);
    void refresh_cash();
    void set_usable(const engine::ObjectRef& button, std::string_view field, bool usable);
};

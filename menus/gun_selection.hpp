// The gun shop: five guns at fixed prices, bought with mission cash and marked once owned.
// No menu code opens it; the scene's buttons do.
#pragma once

#include "engine/object.hpp"

#include <array>
#include <vector>

class gun_selection : public engine::Component {
public:
    static constexpr std::string_view type_name = "gun_selection";
    static void describe(engine::ClassBuilder<gun_selection>& c);
    static constexpr double message_seconds = 2.0;
    static constexpr double load_delay = 4.0;
    // The price of gun n is element n - 1; the guns are a fixed rule of the game.
    static constexpr std::array<int, 5> gun_prices{1000, 1500, 2500, 3000, 5000};

    std::vector<engine::ObjectRef> buy_btn;
    std::vector<engine::ObjectRef> equi;
    engine::ObjectRef not_enough_cash;
    engine::ObjectRef total_cash;
    int coin_value = 0;

    void start() override;
    // The cash can change behind this screen (the other shop spends it), so its texts read the
    // stored cash again on every frame the screen is on.
    void update() override;

    void buy_Gun(int gun_Val);
    void purchase_gun(int red_coin);
    void RemoveCashImage();
    void got_to_next();
    void LoadNext();

private:
    void show_owned(int gun, bool owned);
    void refresh_cash();
};

// The menu's consent panel on the first run, the back key's rate-us (or exit) panel, and
// the more-games, rating and privacy links of the ad configuration.
#pragma once

#include "engine/object.hpp"

class MainMenuButtons_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "MainMenuButtons_TK";
    static void describe(engine::ClassBuilder<MainMenuButtons_TK>& c);

    engine::ObjectRef GDPRPanel;
    engine::ObjectRef RateUs;
    engine::ObjectRef ExistPanel;
    bool ispanel = false;

    void start() override;
    void update() override;

    void ClosePanel();
    void CloseGDPRPanel();
    void ExitApplication();
    void MoreGames();
    void RateUsLink();
    void PrivacyPolicyLink();

private:
    void on_back_key();
};

// The links of the ad configuration object that the front-end popups open: the configuration
// fills them when it starts, the menus read them, and neither layer needs the other.
#pragma once

#include "engine/application.hpp"

#include <string>

struct ad_config_links {
    std::string moreGames;
    std::string privacypolicy;
    std::string rates_us;
};

inline ad_config_links& config_links(engine::Application& app) { return app.class_wide<ad_config_links>(); }

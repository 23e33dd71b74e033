// Opening a link of the ad configuration from the front-end popups.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Application;
}

namespace menus {

// Opens `link`; an empty one means no configuration object filled it, which fails the step.
void open_config_link(engine::Application& app, const std::string& link, std::string_view name);

} // namespace menus

// Opening the ad configuration's links.
#include "menus/front_end_link.hpp"

#include "engine/application.hpp"

namespace menus {

// Passes a configured link to the application to open; an empty link throws first, with `name`
// telling which one it was.
void open_config_link(engine::Application& app, const std::string& link, std::string_view name) {
    if (link.empty())
        throw engine::MissingReference("the link " + std::string(name) +
                                       " is empty: no ad configuration object (AssignAdIds_TK) has set it");
    app.open_url(link);
}

} // namespace menus

// Marks an objective (a hostage, an exit, a bomb, a zone to defend) for the minimap, which
// shows a symbol at the marked object's place while the marker is switched on.
#pragma once

#include "engine/object.hpp"
#include "kit/map_picture.hpp"

#include <vector>

namespace engine {
class Application;
}

namespace kit {

class MapMarker : public engine::Component {
public:
    static constexpr std::string_view type_name = "MapMarker";
    static void describe(engine::ClassBuilder<MapMarker>& c);

    MapSymbol symbol = MapSymbol::exit;

    void on_enable() override;
    void on_disable() override;

    // The switched-on markers of a run, in the order they came on.
    static const std::vector<MapMarker*>& shown(engine::Application& app);
};

} // namespace kit

// The list of switched-on map markers that the map system reads each frame.
#include "kit/map_marker.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"

#include <algorithm>

namespace kit {

void MapMarker::describe(engine::ClassBuilder<MapMarker>& c) { c.field("symbol", &MapMarker::symbol); }

namespace {
struct ShownMarkers {
    std::vector<MapMarker*> markers;
};
} // namespace

void MapMarker::on_enable() {
    auto& list = app().class_wide<ShownMarkers>().markers;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void MapMarker::on_disable() { std::erase(app().class_wide<ShownMarkers>().markers, this); }

const std::vector<MapMarker*>& MapMarker::shown(engine::Application& app) { return app.class_wide<ShownMarkers>().markers; }

} // namespace kit

// The minimap kit's map system: draws the map around its target while the component is enabled.
#pragma once

#include "engine/object.hpp"

namespace kit {

class MapSystem : public engine::Component {
public:
    static constexpr std::string_view type_name = "MapSystem";
    static void describe(engine::ClassBuilder<MapSystem>& c) { c.field("target", &MapSystem::target).field("zoom", &MapSystem::zoom); }

    engine::ObjectRef target; // what the map centres on, usually the player
    float zoom = 1.0f;
};

} // namespace kit

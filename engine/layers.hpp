// The names of the object layers the game puts objects on. Scene files may write a layer, and
// the layers of a mask, by name ("layer": "Zombie") or by number ("layer": 13); both stay valid.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct LayerName {
    int layer;
    std::string_view name;
};

// Every layer the game uses has a name here; the other numbers of 0..31 are free.
inline constexpr LayerName layer_names[] = {
    {0, "Default"}, // level geometry, props, triggers, the UI: what no other layer claims
    {8, "Player"},  // the player's capsule and its proximity sphere; the player's own sweeps leave it out
    {13, "Zombie"}, // a zombie's hit boxes and its dead body's parts: what the death sphere cast looks for
};

constexpr std::optional<int> layer_named(std::string_view name) {
    for (const LayerName& entry : layer_names)
        if (entry.name == name) return entry.layer;
    return std::nullopt;
}

// The name of a layer, or empty when it has none.
constexpr std::string_view name_of_layer(int layer) {
    for (const LayerName& entry : layer_names)
        if (entry.layer == layer) return entry.name;
    return {};
}

// "Default (0), Player (8), Zombie (13)", for messages that refuse a name.
std::string known_layer_names();

} // namespace engine

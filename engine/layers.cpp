// The layer names, listed for messages.
#include "engine/layers.hpp"

namespace engine {

std::string known_layer_names() {
    std::string text;
    for (const LayerName& entry : layer_names) {
        if (!text.empty()) text += ", ";
        text.append(entry.name).append(" (").append(std::to_string(entry.layer)).append(")");
    }
    return text;
}

} // namespace engine

// Names of the placements for the timeline and the ad report.
#include "ads/ad_enums.hpp"

std::string placement_name(Adspref placement) {
    for (const auto& [value, name] : enum_names(Adspref{}))
        if (value == placement) return std::string(name);
    return "Adspref " + std::to_string(static_cast<int>(placement));
}

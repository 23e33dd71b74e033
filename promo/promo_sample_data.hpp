// Puts the offline sample promotion in place before the panels of its scene start, and
// points every descriptor address that still holds its bundled default at the sample copy.
#pragma once

#include "engine/object.hpp"

#include <filesystem>

class PromoSampleData : public engine::Component {
public:
    static constexpr std::string_view type_name = "PromoSampleData";

    // In the persistent data folder: the content folder may be read-only once installed.
    static std::filesystem::path folder();

    void awake() override;
};

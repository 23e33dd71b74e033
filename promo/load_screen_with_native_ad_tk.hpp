// A loading window of the promotion family: hidden when its scene starts, shown by actions bound in the scene.
#pragma once

#include "engine/object.hpp"

class LoadScreenWithNativeAd_TK : public engine::Component {
public:
    static constexpr std::string_view type_name = "LoadScreenWithNativeAd_TK";

    void start() override;
};

// The root of a UI layer; switching the canvas component off hides all of it at once.
#pragma once

#include "engine/object.hpp"

namespace engine {

class Canvas : public Component {
public:
    static constexpr std::string_view type_name = "Canvas";
    static void describe(ClassBuilder<Canvas>& c);

    int sort_order = 0;
};

// Whether a UI object is on screen: active, and every canvas above it enabled.
bool ui_visible(const Object& object);

} // namespace engine

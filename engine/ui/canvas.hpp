// The root of a UI layer; switching the canvas component off hides all of it at once.
#pragma once

#include "engine/object.hpp"

#include <vector>

namespace engine {

class World;

class Canvas : public Component {
public:
    static constexpr std::string_view type_name = "Canvas";
    static void describe(ClassBuilder<Canvas>& c);

    int sort_order = 0;
};

// The objects holding a canvas in draw order: by sort order, then in tree order. A canvas
// inside another one's tree is part of that one. The search over the tree is kept until the
// tree changes, since a mission's tree is thousands of objects and the HUD is looked up
// several times a frame.
std::vector<Object*> canvases(const World& world);

// Whether a UI object is on screen: active, and every canvas above it enabled.
bool ui_visible(const Object& object);

} // namespace engine

// Draws a mesh (a procedural model or a level mesh) with one colour; off when disabled.
#pragma once

#include "engine/object.hpp"

namespace engine {

class MeshRenderer : public Component {
public:
    static constexpr std::string_view type_name = "MeshRenderer";
    static void describe(ClassBuilder<MeshRenderer>& c);

    std::string mesh;
    Color color{0.8f, 0.8f, 0.8f, 1};
};

} // namespace engine

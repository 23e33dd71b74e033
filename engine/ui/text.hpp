// A UI text.
#pragma once

#include "engine/object.hpp"

namespace engine {

class Text : public Component {
public:
    static constexpr std::string_view type_name = "Text";
    static void describe(ClassBuilder<Text>& c);

    std::string text;
    int font_size = 24;
    Color color{1, 1, 1, 1};
};

} // namespace engine

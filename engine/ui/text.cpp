// The designer fields of a UI text.
#include "engine/ui/text.hpp"

#include "engine/component_fields.hpp"

namespace engine {

void Text::describe(ClassBuilder<Text>& c) {
    c.field("text", &Text::text).field("font_size", &Text::font_size).field("color", &Text::color);
}

} // namespace engine

// The designer fields of a UI image.
#include "engine/ui/image.hpp"

#include "engine/component_fields.hpp"

namespace engine {

void Image::describe(ClassBuilder<Image>& c) {
    c.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("filled", &Image::filled)
        .field("fill_amount", &Image::fill_amount)
        .field("blocks_pointer", &Image::blocks_pointer);
}

} // namespace engine

// Sprite looks reduced to a fill and a caption.
#include "window/ui/flat_looks.hpp"

#include "window/ui/sprite_looks.hpp"

namespace window {

platform::FlatLooks flat_looks() {
    return [](std::string_view sprite) -> std::optional<platform::FlatLook> {
        const SpriteLook& look = sprite_look(sprite);
        return platform::FlatLook{look.fill, std::string(look.caption), look.accent};
    };
}

} // namespace window

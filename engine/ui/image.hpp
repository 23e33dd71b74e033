// A UI image; a filled image shows `fill_amount` (0..1) of itself, as a bar or a dial.
#pragma once

#include "engine/object.hpp"
#include "engine/texture.hpp"
#include "engine/ui/sprite_name.hpp"

#include <algorithm>
#include <memory>

namespace engine {

class Image : public Component {
public:
    static constexpr std::string_view type_name = "Image";
    static void describe(ClassBuilder<Image>& c);

    SpriteName sprite;
    // A picture made at run time (a downloaded image, a GIF frame); drawn instead of `sprite` when set.
    std::shared_ptr<const Sprite> runtime_sprite;
    Color color{1, 1, 1, 1};
    bool filled = false;
    float fill_amount = 1.0f;
    // Off for what only shows something over the game (a crosshair, a flash): presses pass through it.
    bool blocks_pointer = true;

    void set_fill_amount(float amount) { fill_amount = std::clamp(amount, 0.0f, 1.0f); }
};

} // namespace engine

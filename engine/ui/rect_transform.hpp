// Where a UI object sits inside its parent's rectangle: anchors, pivot, offset and size in canvas units.
#pragma once

#include "engine/object.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace engine {

enum class TextAlign { center, left, right };

constexpr std::array<std::pair<TextAlign, std::string_view>, 3> enum_names(TextAlign) {
    return {{{TextAlign::center, "center"}, {TextAlign::left, "left"}, {TextAlign::right, "right"}}};
}

// The anchors mark a part of the parent's rectangle (0..1 each way, y up); `size` is added
// to that part's size, so equal anchors give a fixed size and spread anchors stretch with
// the parent. `offset` moves the pivot away from its place in the anchored part. The
// object's transform position is not used once it has one of these; its scale is, about
// the pivot, so an animator can pulse it.
class RectTransform : public Component {
public:
    static constexpr std::string_view type_name = "RectTransform";
    static void describe(ClassBuilder<RectTransform>& c);

    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset{0, 0};
    Vec2 size{100, 100};
    // Where a text on this object sits across its rectangle.
    TextAlign text_align = TextAlign::center;
};

} // namespace engine

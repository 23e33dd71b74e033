// Paints a map system's picture into the map's box: the level's streets and buildings, the
// objectives' symbols, the zombies' dots and the player's arrow.
#pragma once

#include "engine/math.hpp"
#include "engine/ui/ui_layout.hpp"

namespace kit {
struct MapPicture;
}

namespace window {

class TextPainter;
class UiBatch;

// The player's arrow, bright so that it reads over streets and buildings alike.
inline constexpr engine::Color minimap_arrow_colour{1.0f, 0.85f, 0.1f, 1.0f};

// Where map-space points land in a map box: the view fitted inside the box's border, keeping its shape.
struct MinimapFrame {
    engine::Vec2 centre{0, 0};
    float pixels_per_metre = 0;
    float unit = 1;          // screen pixels per canvas unit
    engine::LayoutBox inner; // the box less its border

    static MinimapFrame of(const kit::MapPicture& picture, const engine::LayoutBox& box);
    engine::Vec2 screen(engine::Vec2 map_point) const {
        return {centre.x + map_point.x * pixels_per_metre, centre.y - map_point.y * pixels_per_metre};
    }
    // A mark of `half` pixels each way at `p`, moved in so that all of it shows.
    engine::Vec2 held_inside(engine::Vec2 p, float half) const;
};

void paint_minimap(UiBatch& batch, TextPainter& text, const kit::MapPicture& picture, const engine::LayoutBox& box);

} // namespace window

// The one placement rule of UI objects on a screen, shared by the headless frame and the window's renderer.
#pragma once

#include "engine/math.hpp"

namespace engine {

class Application;
class Object;

// A canvas is laid out in units of a 960 x 540 reference screen, scaled so that all of the
// reference area fits: the longer side of a wider or squarer screen shows more units.
inline constexpr float canvas_reference_width = 960;
inline constexpr float canvas_reference_height = 540;
// An object without a RectTransform is a box of this many units each way, times its scale,
// centred at its position from its parent's centre.
inline constexpr float legacy_box_units = 100;

// A rectangle of screen pixels, origin top-left, y down.
struct LayoutBox {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    // Screen pixels per canvas unit inside the box: the canvas scale times every scale above.
    Vec2 units{1, 1};

    float width() const { return right - left; }
    float height() const { return bottom - top; }
    Vec2 centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
    bool contains(Vec2 p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

// Bands along the edges that the phone keeps for itself (an ad banner's, a notch's), in canvas
// units of the whole screen; the game's canvases lay out in what is left.
struct ScreenInsets {
    float top = 0;
    float bottom = 0;
    float left = 0;
    float right = 0;
};
// The application's banner bands now; whatever owns a band (the ad network's banner) sets them.
ScreenInsets& screen_insets(Application& app);

// The screen's safe area: what a notch or rounded corners cut from the left, right and top
// edges of a landscape phone, in canvas units of the whole screen (the player's setting).
struct SafeAreaInsets {
    float left = 0;
    float top = 0;
    float right = 0;
};
SafeAreaInsets& safe_area(Application& app);
// What the canvases lay out inside: on each edge the wider of the banner's band and the safe area's.
ScreenInsets layout_insets(Application& app);

// Screen pixels per canvas unit.
float canvas_scale(float screen_width, float screen_height);
// The whole screen, with the scale of a canvas that filled it.
LayoutBox screen_box(float screen_width, float screen_height);
// The box every canvas fills: the screen less its insets, scaled so that the whole reference
// area fits in it, so nothing a canvas holds can reach into a band.
LayoutBox canvas_area(float screen_width, float screen_height, const ScreenInsets& insets);

// Where `object` lies inside `parent`, the box of its parent object (the screen for a canvas
// or a root). A canvas without a RectTransform fills its parent.
LayoutBox place_in(const Object& object, const LayoutBox& parent);

// The box of `object` on a screen of this size, placed through each object from its
// top-most canvas (or its root, when no canvas is above it) down, inside the canvas area
// its application's insets leave.
LayoutBox layout_box(const Object& object, float screen_width, float screen_height);

} // namespace engine

// Anchored and legacy placement of UI objects in screen pixels.
#include "engine/ui/ui_layout.hpp"

#include "engine/application.hpp"
#include "engine/object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Computes UI rectangles in screen pixels by nesting boxes. layout_box starts from the canvas area
// left by the insets and passes a box down the parent chain through place_in, which picks anchored
// or legacy placement for each object. Each box carries its pixels per unit along, so scales
// multiply on the way down.
LayoutBox anchored(const RectTransform& rect, const Vec3& scale, const LayoutBox& parent) {
    const float x0 = parent.left + rect.anchor_min.x * parent.width();
    const float x1 = parent.left + rect.anchor_max.x * parent.width();
    // Anchors count from the bottom; screen pixels count from the top.
    const float y0 = parent.bottom - rect.anchor_min.y * parent.height();
    const float y1 = parent.bottom - rect.anchor_max.y * parent.height();
    // With anchors 0 and 1 across a parent 960 pixels wide, a size of -20 and one pixel per unit,
    // the width is 940.
    const float width = (x1 - x0) + rect.size.x * parent.units.x;
    const float height = (y0 - y1) + rect.size.y * parent.units.y;
    const float pivot_x = x0 + (x1 - x0) * rect.pivot.x + rect.offset.x * parent.units.x;
    const float pivot_y = y0 - (y0 - y1) * rect.pivot.y - rect.offset.y * parent.units.y;
    LayoutBox box;
    // Scaling keeps the pivot point fixed: pivot 0.5, width 100 and scale 2 give a box reaching
    // 100 pixels to each side of pivot_x.
    box.left = pivot_x - rect.pivot.x * width * scale.x;
    box.right = box.left + width * scale.x;
    box.bottom = pivot_y + rect.pivot.y * height * scale.y;
    box.top = box.bottom - height * scale.y;
    box.units = {parent.units.x * scale.x, parent.units.y * scale.y};
    return box;
}

LayoutBox legacy(const Vec3& position, const Vec3& scale, const LayoutBox& parent) {
    const Vec2 centre = parent.centre() + Vec2(position.x * parent.units.x, -position.y * parent.units.y);
    const Vec2 units{parent.units.x * scale.x, parent.units.y * scale.y};
    const Vec2 half = units * (legacy_box_units / 2);
    return {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y, units};
}

} // namespace

// At 1920 x 1200 the ratios are 2 and 2.22; the smaller wins, so the screen is 960 x 600 units.
float canvas_scale(float screen_width, float screen_height) {
    return std::min(screen_width / canvas_reference_width, screen_height / canvas_reference_height);
}

LayoutBox screen_box(float screen_width, float screen_height) {
    const float scale = canvas_scale(screen_width, screen_height);
    return {0, 0, screen_width, screen_height, {scale, scale}};
}

ScreenInsets& screen_insets(Application& app) { return app.class_wide<ScreenInsets>(); }

SafeAreaInsets& safe_area(Application& app) { return app.class_wide<SafeAreaInsets>(); }

ScreenInsets layout_insets(Application& app) {
    // A copy, so taking the wider bands does not alter the stored banner insets. The bottom edge
    // comes from the banner alone.
    ScreenInsets insets = screen_insets(app);
    const SafeAreaInsets& safe = safe_area(app);
    insets.top = std::max(insets.top, safe.top);
    insets.left = std::max(insets.left, safe.left);
    insets.right = std::max(insets.right, safe.right);
    return insets;
}

LayoutBox canvas_area(float screen_width, float screen_height, const ScreenInsets& insets) {
    const float full = canvas_scale(screen_width, screen_height);
    const float top = std::clamp(insets.top * full, 0.0f, screen_height);
    // Using top as the lower limit turns overlapping bands into a zero height rather than a
    // negative one, which the test below answers with the whole screen.
    const float bottom = std::clamp(screen_height - insets.bottom * full, top, screen_height);
    const float left = std::clamp(insets.left * full, 0.0f, screen_width);
    const float right = std::clamp(screen_width - insets.right * full, left, screen_width);
    if (bottom - top <= 0 || right - left <= 0) return screen_box(screen_width, screen_height);
    // On a 960 x 540 screen with a top band of 54 units, 486 pixels remain and the scale drops to
    // 0.9.
    const float scale = canvas_scale(right - left, bottom - top);
    return {left, top, right, bottom, {scale, scale}};
}

LayoutBox place_in(const Object& object, const LayoutBox& parent) {
    const Vec3& scale = object.transform().local_scale();
    if (const auto* rect = object.get<RectTransform>()) return anchored(*rect, scale, parent);
    if (object.get<Canvas>()) return parent;
    return legacy(object.transform().local_position(), scale, parent);
}

LayoutBox layout_box(const Object& object, float screen_width, float screen_height) {
    std::vector<const Object*> chain;
    std::size_t top = 0;
    for (const Object* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        // Overwritten at each canvas met on the way up, so the outermost one wins. It is an index
        // plus one, which leaves zero free to mean no canvas.
        if (o->get<Canvas>()) top = chain.size();
    }
    if (top == 0) top = chain.size();
    LayoutBox box = canvas_area(screen_width, screen_height, layout_insets(object.app()));
    for (std::size_t i = top; i-- > 0;)
        box = place_in(*chain[i], box);
    return box;
}

} // namespace engine

// The minimap's drawing: areas as triangle fans, objectives as round badges with a sign.
#include "window/ui/minimap_painter.hpp"

#include "kit/map_picture.hpp"
#include "window/ui/text_painter.hpp"
#include "window/ui/ui_batch.hpp"

#include <algorithm>

namespace window {

namespace {

// Canvas units between the box's edge and the map, so the frame's border stays visible.
constexpr float border_units = 3;

// Turns a map picture into draw calls inside one box. paint_minimap takes the scale and centre
// from MinimapFrame::of, then sends each map point through frame.screen, which flips y because
// screen y runs down. The order of calls is the stacking order: areas, the north letter, zones,
// zombies, then the player's arrow. Only zone and zombie marks are moved inward by held_inside;
// area outlines go to the batch wherever they land.
engine::Color area_colour(kit::MapAreaKind kind) {
    switch (kind) {
    case kit::MapAreaKind::street:
        return {0.33f, 0.37f, 0.34f, 0.95f};
    case kit::MapAreaKind::building:
        return {0.72f, 0.68f, 0.58f, 1.0f};
    case kit::MapAreaKind::obstacle:
        return {0.55f, 0.42f, 0.26f, 1.0f};
    }
    // A kind without a case above comes out opaque white instead of leaving the function without a
    // value.
    return {1, 1, 1, 1};
}

struct Badge {
    engine::Color colour;
    const char* sign; // a letter or a symbol of the bundled font
};

Badge badge_of(kit::MapSymbol symbol) {
    switch (symbol) {
    case kit::MapSymbol::hostage:
        return {{0.3f, 0.6f, 1.0f, 1}, "H"};
    case kit::MapSymbol::exit:
        return {{0.25f, 0.85f, 0.35f, 1}, "\u27A1"};
    case kit::MapSymbol::bomb:
        return {{1.0f, 0.5f, 0.1f, 1}, "\u2738"};
    case kit::MapSymbol::defence:
        return {{0.2f, 0.85f, 0.9f, 1}, "\u2691"};
    }
    return {{1, 1, 1, 1}, "?"};
}

engine::LayoutBox around(engine::Vec2 p, float half, engine::Vec2 units) { return {p.x - half, p.y - half, p.x + half, p.y + half, units}; }

// Needs at least one point, because front() on an empty vector is undefined; one or two points
// draw nothing. A square gives the triangles (0,1,2) and (0,2,3). The result fills the outline
// only if the first point sees the whole of it, as in a convex shape.
void fan(UiBatch& batch, const MinimapFrame& frame, const std::vector<engine::Vec2>& outline, engine::Color colour) {
    const engine::Vec2 first = frame.screen(outline.front());
    for (std::size_t i = 1; i + 1 < outline.size(); ++i)
        batch.triangle(first, frame.screen(outline[i]), frame.screen(outline[i + 1]), colour);
}

// An arrowhead with a notched back, pointing along `heading` (map space).
void arrow(UiBatch& batch, engine::Vec2 at, engine::Vec2 heading, float size, engine::Color colour) {
    const engine::Vec2 ahead(heading.x, -heading.y); // screen y runs down
    // A quarter turn of `ahead`: heading (0, 1) on the map gives ahead (0, -1) and side (1, 0),
    // the right of the screen.
    const engine::Vec2 side(-ahead.y, ahead.x);
    const engine::Vec2 tip = at + ahead * size;
    // The notch lies less far back than the corners, which makes the shape concave, so it is split
    // along the line from tip to notch. At size 8 the notch is 2.8 pixels behind `at` and the
    // corners 6 behind and 5.6 aside, for a heading of length 1.
    const engine::Vec2 notch = at - ahead * (size * 0.35f);
    const engine::Vec2 left = at - ahead * (size * 0.75f) - side * (size * 0.7f);
    const engine::Vec2 right = at - ahead * (size * 0.75f) + side * (size * 0.7f);
    batch.triangle(tip, left, notch, colour);
    batch.triangle(tip, notch, right, colour);
}

} // namespace

// The smaller of the two ratios wins, so the whole view fits without stretching: an inner box of
// 194 x 94 pixels and half extents of 50 x 50 give min(1.94, 0.94) = 0.94 pixels per metre. The
// scale stays 0 for an empty extent or a box no larger than its borders, and paint_minimap then
// draws nothing.
MinimapFrame MinimapFrame::of(const kit::MapPicture& picture, const engine::LayoutBox& box) {
    MinimapFrame frame;
    frame.unit = box.units.x;
    frame.centre = box.centre();
    const float border = border_units * box.units.x;
    frame.inner = {box.left + border, box.top + border, box.right - border, box.bottom - border, box.units};
    const float width = std::max(0.0f, frame.inner.width());
    const float height = std::max(0.0f, frame.inner.height());
    if (picture.half_extent.x > 0 && picture.half_extent.y > 0)
        frame.pixels_per_metre = std::min(width / (2 * picture.half_extent.x), height / (2 * picture.half_extent.y));
    return frame;
}

// The inner std::max keeps the upper bound from falling below the lower one, which std::clamp does
// not allow. With inner edges 0 and 100 and a half of 10, x = 120 becomes 90; a mark too big for
// the box sits against its left or top edge.
engine::Vec2 MinimapFrame::held_inside(engine::Vec2 p, float half) const {
    return {std::clamp(p.x, inner.left + half, std::max(inner.left + half, inner.right - half)),
            std::clamp(p.y, inner.top + half, std::max(inner.top + half, inner.bottom - half))};
}

void paint_minimap(UiBatch& batch, TextPainter& text, const kit::MapPicture& picture, const engine::LayoutBox& box) {
    const MinimapFrame frame = MinimapFrame::of(picture, box);
    if (frame.pixels_per_metre <= 0) return;
    const float u = frame.unit;
    for (const kit::MapArea& area : picture.areas)
        fan(batch, frame, area.outline, area_colour(area.kind));

    // Which way north lies, on a map that turns with the player; under the marks, which matter more.
    if (picture.has_target && picture.orientation == kit::MapOrientation::player_up) {
        // Stops 6 units short of the nearer edge, the half size of the letter's own box, so the
        // label stays inside for a `north` of length 1.
        const float reach = std::min(frame.inner.width(), frame.inner.height()) / 2 - 6 * u;
        const engine::Vec2 north = frame.centre + engine::Vec2(picture.north.x, -picture.north.y) * reach;
        text.label("N", around(north, 6 * u, box.units), 11 * u, {0.92f, 0.95f, 0.92f, 1});
    }

    for (const kit::MapZone& zone : picture.zones) {
        const Badge badge = badge_of(zone.symbol);
        const float half = (zone.point.pinned ? 6.0f : 7.5f) * u;
        // The extra `u` is the dark rim drawn first below, so the rim stays inside along with the
        // badge.
        const engine::Vec2 at = frame.held_inside(frame.screen(zone.point.position), half + u);
        batch.box(around(at, half + u, box.units), {0.05f, 0.05f, 0.05f, 0.85f}, half + u);
        batch.box(around(at, half, box.units), badge.colour, half);
        text.label(badge.sign, around(at, half, box.units), half * 1.6f, {0.05f, 0.05f, 0.05f, 1});
    }

    for (const kit::MapPoint& zombie : picture.zombies) {
        const float half = (zombie.pinned ? 2.0f : 2.8f) * u;
        // Only the dot itself is held inside; its 0.8 unit rim may reach into the 3 unit border.
        const engine::Vec2 at = frame.held_inside(frame.screen(zombie.position), half);
        batch.box(around(at, half + 0.8f * u, box.units), {0.1f, 0.0f, 0.0f, 0.8f}, half + 0.8f * u);
        batch.box(around(at, half, box.units), {0.95f, 0.15f, 0.1f, zombie.pinned ? 0.7f : 1.0f}, half);
    }

    if (!picture.has_target) return;
    const float size = 8.0f * u;
    // The larger dark arrow goes first and shows as an outline around the bright one.
    arrow(batch, frame.centre, picture.heading, size + 1.5f * u, {0.05f, 0.05f, 0.05f, 0.9f});
    arrow(batch, frame.centre, picture.heading, size, minimap_arrow_colour);
}

} // namespace window

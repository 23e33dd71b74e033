// The drawn looks of the sprite names: panels, buttons, controls, icons and weapons.
#include "window/ui/look_painter.hpp"

#include "engine/ui/image.hpp"
#include "window/ui/picture_cache.hpp"
#include "window/ui/sprite_looks.hpp"
#include "window/ui/text_painter.hpp"
#include "window/ui/ui_batch.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace window {

namespace {

using Box = engine::LayoutBox;

// Draws a UI image either from its picture or, when it has none, as a shape chosen by its sprite
// name. paint() makes that choice, works out the colour from the image, the look and the button
// state, and hands over to picture() or look(), which queue boxes, gradients, dials and labels
// back to front. body_colour() and caption_colour() answer which colours an image shows without
// drawing, and share the tint and backdrop factors with the painting. Boxes are measured from the
// top left with y downwards, and shapes are mostly sized in fractions of their box so that they
// scale with it.
engine::Color with_alpha(engine::Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
engine::Color shade(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Box inset(const Box& b, float dx, float dy) { return {b.left + dx, b.top + dy, b.right - dx, b.bottom - dy, b.units}; }
// The largest centred square: a box 200 by 100 gives the 100 wide square from x 50 to 150. Round
// shapes use it to stay round.
Box square(const Box& b) {
    const float side = std::min(b.width(), b.height());
    const engine::Vec2 c = b.centre();
    return {c.x - side / 2, c.y - side / 2, c.x + side / 2, c.y + side / 2, b.units};
}
// A part of `b` given in fractions of its width and height.
Box part(const Box& b, float x0, float y0, float x1, float y1) {
    return {b.left + b.width() * x0, b.top + b.height() * y0, b.left + b.width() * x1, b.top + b.height() * y1, b.units};
}
Box filled_part(const Box& b, float amount) {
    Box shown = b;
    // The amount is clamped, so an overfull value stops at the right edge and a negative one gives
    // zero width.
    shown.right = b.left + b.width() * std::clamp(amount, 0.0f, 1.0f);
    return shown;
}

// Corners are fractions of the weapon's box; the radius is a fraction of its width alone, so
// corners stay circular in a wide box.
struct GunPart {
    float x0, y0, x1, y1, radius;
};

// Outlines of the six weapons of the item screen, in fractions of their box.
const std::array<std::vector<GunPart>, 6>& gun_parts() {
    // Built once, on first use. The look's variant is the index into this list.
    static const std::array<std::vector<GunPart>, 6> parts{{
        {{0.22f, 0.32f, 0.78f, 0.46f, 0.02f}, {0.6f, 0.44f, 0.74f, 0.8f, 0.03f}, {0.5f, 0.46f, 0.6f, 0.58f, 0.02f}},
        {{0.04f, 0.4f, 0.62f, 0.46f, 0.01f},
         {0.4f, 0.38f, 0.72f, 0.52f, 0.02f},
         {0.7f, 0.4f, 0.97f, 0.62f, 0.03f},
         {0.2f, 0.47f, 0.36f, 0.53f, 0.02f}},
        {{0.02f, 0.43f, 0.6f, 0.47f, 0.01f},
         {0.45f, 0.41f, 0.78f, 0.53f, 0.02f},
         {0.42f, 0.31f, 0.66f, 0.38f, 0.02f},
         {0.76f, 0.42f, 0.98f, 0.6f, 0.03f},
         {0.62f, 0.52f, 0.69f, 0.68f, 0.02f}},
        {{0.06f, 0.42f, 0.7f, 0.56f, 0.06f}, {0.7f, 0.44f, 0.95f, 0.54f, 0.03f}},
        {{0.15f, 0.46f, 0.95f, 0.53f, 0.02f}, {0.24f, 0.16f, 0.3f, 0.84f, 0.03f}, {0.7f, 0.52f, 0.78f, 0.7f, 0.02f}},
        {{0.24f, 0.36f, 0.74f, 0.52f, 0.03f},
         {0.08f, 0.41f, 0.24f, 0.46f, 0.01f},
         {0.42f, 0.52f, 0.5f, 0.8f, 0.02f},
         {0.6f, 0.52f, 0.68f, 0.7f, 0.02f},
         {0.74f, 0.38f, 0.92f, 0.45f, 0.02f}},
    }};
    return parts;
}

} // namespace

engine::Color tint(engine::Color c, ButtonState state) {
    switch (state) {
    case ButtonState::hovered:
        // A fifth of the way to white: 0.5 becomes 0.6, and 1 stays 1, so this cannot overflow.
        return {c.r + (1 - c.r) * 0.2f, c.g + (1 - c.g) * 0.2f, c.b + (1 - c.b) * 0.2f, c.a};
    case ButtonState::pressed:
        return shade(c, 0.72f);
    case ButtonState::disabled: {
        // Light looks stay light so that their dark labels still read.
        const float grey = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * 0.8f + 0.08f;
        // Weighted brightness squeezed into 0.08 to 0.88: pure red gives 0.32, white 0.88. The
        // image also turns a quarter more transparent.
        return {grey, grey, grey, c.a * 0.75f};
    }
    case ButtonState::none:
    case ButtonState::normal:
        return c;
    }
    return c;
}

namespace {

// Both the sprite and its texture must be there. The image itself is not checked, so it must not
// be null.
bool has_picture(const ImagePaint& p) { return p.image->runtime_sprite && p.image->runtime_sprite->texture; }

// The small margin lets a colour that was rounded on its way still count as white.
bool is_white(engine::Color c) { return c.r > 0.99f && c.g > 0.99f && c.b > 0.99f; }

// A designer's colour on a drawn look replaces the look's own; white keeps it.
engine::Color look_colour(const ImagePaint& p) {
    const engine::Color own = p.image->color;
    // White takes the look's fill but keeps the designer's alpha, so fading an image out works on
    // drawn looks too.
    const engine::Color base = is_white(own) ? with_alpha(sprite_look(p.image->sprite).fill, own.a) : own;
    return tint(base, p.state);
}

// Works both ways: a factor below 1 darkens. The cap at 1 matters for factors above it.
engine::Color lighter(engine::Color c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a}; }

// Shared by the painted gradient and body_colour(), which would disagree if one had its own
// numbers.
constexpr float backdrop_top = 1.35f;
constexpr float backdrop_bottom = 0.6f;

} // namespace

engine::Color body_colour(const ImagePaint& p, engine::Vec2 point) {
    if (has_picture(p)) return tint(p.image->color, p.state);
    const SpriteLook& look = sprite_look(p.image->sprite);
    const engine::Color colour = look_colour(p);
    switch (look.shape) {
    case LookShape::backdrop: {
        const float t = p.box.height() > 0 ? std::clamp((point.y - p.box.top) / p.box.height(), 0.0f, 1.0f) : 0.0f;
        const engine::Color top = lighter(colour, backdrop_top);
        const engine::Color bottom = lighter(colour, backdrop_bottom);
        return {top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t, colour.a};
    }
    case LookShape::bar: {
        const engine::Color own = p.image->color;
        const bool in_fill = p.image->filled && point.x < p.box.left + p.box.width() * std::clamp(p.image->fill_amount, 0.0f, 1.0f);
        if (!in_fill) return with_alpha(look.fill, own.a);
        return is_white(own) ? engine::Color{0.3f, 0.75f, 0.3f, own.a} : colour;
    }
    default:
        return colour;
    }
}

// Empty when the image shows a picture, has text of its own, or has a look that brings no words.
std::optional<engine::Color> caption_colour(const ImagePaint& p) {
    if (has_picture(p) || p.has_own_text) return std::nullopt;
    const SpriteLook& look = sprite_look(p.image->sprite);
    // A round look counts with a symbol alone; the other shapes need a caption.
    const bool drawn = look.shape == LookShape::round ? !look.symbol.empty() || !look.caption.empty() : !look.caption.empty();
    const bool captioning = look.shape == LookShape::button || look.shape == LookShape::round || look.shape == LookShape::backdrop ||
                            look.shape == LookShape::panel;
    if (!drawn || !captioning) return std::nullopt;
    // The same choice as the accent in look(): a disabled image greys the accent, otherwise the
    // accent takes the image's alpha.
    return p.state == ButtonState::disabled ? tint(look.accent, p.state) : with_alpha(look.accent, p.image->color.a);
}

void LookPainter::paint(const ImagePaint& p) {
    if (!p.image) return;
    if (has_picture(p)) {
        // No look is consulted here: a white image leaves the picture's colours alone until the
        // button state tints them.
        picture(p, tint(p.image->color, p.state));
        return;
    }
    look(p, look_colour(p));
}

// Four strokes towards the corners, leaving the aim point clear; a kill's are heavier, and a
// headshot kill's have an outline of the headshot's colour.
void LookPainter::cross(const ImagePaint& p, engine::Color fill, engine::Color outline, int variant) {
    const Box s = square(p.box);
    const engine::Vec2 c = s.centre();
    // A kill's marker reaches further out than a plain hit's.
    const float half = s.width() / 2 * (variant == 0 ? 1.0f : 1.25f);
    // In a box 40 wide, a plain hit has half 20 and strokes 3.2 thick; a kill has half 25 and
    // strokes 5.5 thick.
    const float thickness = half * (variant == 0 ? 0.16f : 0.22f);
    // For that kill the outline is 1.5 wide, or 2.5 for variant 2. It never gets thinner than one
    // pixel.
    const float edge = std::max(1.0f, half * (variant == 2 ? 0.1f : 0.06f));
    constexpr std::array<engine::Vec2, 4> corners{{{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
    // All outlines go first, then all fills, so no outline covers a neighbouring piece's fill.
    for (const bool outer : {true, false}) {
        const float r = thickness / 2 + (outer ? edge : 0);
        for (const engine::Vec2 corner : corners)
            for (float along = 0.4f; along <= 0.92f; along += 0.06f) {
                // 0.7071 is one over the root of 2 and makes the diagonal step as long as `along`
                // says. With half 20 the first piece sits 8 pixels from the centre, about 5.7
                // along each axis. The pieces are closer together than they are wide and so merge
                // into a stroke.
                const engine::Vec2 at = c + corner * (half * along * 0.7071f);
                batch_.box({at.x - r, at.y - r, at.x + r, at.y + r, p.box.units}, outer ? outline : fill, r * 0.4f);
            }
    }
}

// Stripes from the edge inwards, each fainter than the one before; the frame around the
// whole screen keeps to a thin band at each edge.
void LookPainter::glow(const Box& b, engine::Color colour, int edges) {
    constexpr int stripes = 12;
    for (int edge = 0; edge < 4; ++edge) {
        // Edges 0 to 3 are top, bottom, left and right; 4 draws all of them.
        if (edges != 4 && edge != edges) continue;
        Box area = b;
        if (edges == 4) {
            // On a screen of 1920 by 1080 the band is about 130 pixels deep at each edge. A single
            // edge uses the whole box instead.
            const float band = std::min(b.width(), b.height()) * 0.12f;
            if (edge == 0) area.bottom = b.top + band;
            if (edge == 1) area.top = b.bottom - band;
            if (edge == 2) area.right = b.left + band;
            if (edge == 3) area.left = b.right - band;
        }
        for (int i = 0; i < stripes; ++i) {
            const float t0 = static_cast<float>(i) / stripes, t1 = static_cast<float>(i + 1) / stripes;
            // Bottom and right count backwards, so stripe 0 touches the edge on each side.
            const Box piece = edge == 0   ? part(area, 0, t0, 1, t1)
                              : edge == 1 ? part(area, 0, 1 - t1, 1, 1 - t0)
                              : edge == 2 ? part(area, t0, 0, t1, 1)
                                          : part(area, 1 - t1, 0, 1 - t0, 1);
            const float fade = 1.0f - t0;
            // Squaring makes the glow fall off quickly: the first stripe has the full alpha, the
            // seventh a quarter of it, the last under one hundredth.
            batch_.box(piece, with_alpha(colour, fade * fade));
        }
    }
}

void LookPainter::picture(const ImagePaint& p, engine::Color colour) {
    const engine::Sprite& sprite = *p.image->runtime_sprite;
    const unsigned texture = pictures_.texture_for(sprite.texture);
    // Without a texture nothing is drawn, and the drawn look does not step in.
    if (texture == 0) return;
    const auto w = static_cast<float>(sprite.texture->width);
    const auto h = static_cast<float>(sprite.texture->height);
    // The sprite's rectangle is in pixels of its sheet. With x 64 and width 32 in a sheet 256
    // wide, u runs from 0.25 to 0.375.
    const UvBox uv{static_cast<float>(sprite.rect.x) / w, static_cast<float>(sprite.rect.y) / h,
                   static_cast<float>(sprite.rect.x + sprite.rect.width) / w, static_cast<float>(sprite.rect.y + sprite.rect.height) / h};
    batch_.picture(p.image->filled ? filled_part(p.box, p.image->fill_amount) : p.box, colour, texture, uv);
}

// Each case queues its shape from back to front, as later boxes cover earlier ones. `colour`
// arrives already tinted for the button state, while the accent is worked out here.
void LookPainter::look(const ImagePaint& p, engine::Color colour) {
    const SpriteLook& look = sprite_look(p.image->sprite);
    const Box& b = p.box;
    const float unit = b.units.y;
    const float small = std::min(b.width(), b.height());
    const engine::Color fill = colour;
    // The tint already lowers a disabled accent's alpha, so that branch does not take the image's.
    const engine::Color accent = p.state == ButtonState::disabled ? tint(look.accent, p.state) : with_alpha(look.accent, p.image->color.a);
    // An image with its own text would otherwise show two labels on top of each other.
    const bool captioned = !p.has_own_text && !look.caption.empty();
    switch (look.shape) {
    case LookShape::flat: {
        // Without the filled flag the amount is ignored and the whole box is painted.
        if (!p.image->filled) {
            batch_.box(b, colour);
        } else if (look.radial_fill) {
            batch_.dial(b, colour, 0, p.image->fill_amount);
        } else {
            batch_.box(filled_part(b, p.image->fill_amount), colour);
        }
        return;
    }
    case LookShape::backdrop: {
        // `fill` is already tinted, so a disabled backdrop keeps its gradient in grey.
        batch_.gradient(b, lighter(fill, backdrop_top), lighter(fill, backdrop_bottom));
        if (captioned) text_.label(look.caption, {b.left, b.top + 30 * unit, b.right, b.top + 100 * unit, b.units}, 56 * unit, accent);
        return;
    }
    case LookShape::panel: {
        // At unit 1 a panel 200 on its short side gets a radius of 12, one of 50 is raised to 6,
        // and one of 600 is held at 22.
        const float radius = std::clamp(small * 0.06f, 6.0f, 22.0f * unit);
        batch_.box(b, fill, radius);
        batch_.box(b, with_alpha(accent, 0.7f), radius, std::max(1.5f, 2 * unit));
        if (captioned) text_.label(look.caption, part(b, 0.05f, 0.02f, 0.95f, 0.22f), 18 * unit, with_alpha(accent, 0.8f));
        return;
    }
    case LookShape::button: {
        const float radius = b.height() * 0.24f;
        // The shadow is the same box moved down by 7% of the height and goes first, so the body
        // leaves just its lower rim showing.
        batch_.box({b.left, b.top + b.height() * 0.07f, b.right, b.bottom + b.height() * 0.07f, b.units},
                   with_alpha({0, 0, 0, 1}, 0.45f * colour.a), radius);
        batch_.box(b, fill, radius);
        // A faint white layer on the upper half gives the button its shine. It follows the
        // button's alpha.
        batch_.box(part(b, 0, 0, 1, 0.5f), with_alpha({1, 1, 1, 1}, 0.1f * colour.a), radius);
        batch_.box(b, with_alpha(shade(fill, 0.55f), 1.0f), radius, std::max(1.0f, 1.5f * unit));
        if (captioned) {
            const std::string words =
                look.symbol.empty() ? std::string(look.caption) : std::string(look.symbol) + " " + std::string(look.caption);
            // The label's size comes from the button's height, so short and tall buttons keep the
            // same proportions.
            text_.label(words, inset(b, b.width() * 0.07f, b.height() * 0.12f), b.height() * 0.42f, accent);
        }
        return;
    }
    case LookShape::round: {
        const Box circle = square(b);
        const float side = circle.width();
        // A radius of half the side turns the square into a disc.
        batch_.box(circle, fill, side / 2);
        batch_.box(circle, with_alpha({1, 1, 1, 1}, 0.35f * colour.a), side / 2, std::max(1.5f, side * 0.03f));
        if (!look.caption.empty() && !p.has_own_text) {
            // With a caption the symbol moves into the upper part and shrinks, leaving the caption
            // the strip from 60% to 84% of the height.
            text_.label(look.symbol, part(circle, 0.15f, 0.14f, 0.85f, 0.62f), side * 0.36f, accent);
            text_.label(look.caption, part(circle, 0.12f, 0.6f, 0.88f, 0.84f), side * 0.15f, accent);
        } else {
            // Also taken when the image has its own text, so the symbol stays while the caption
            // gives way.
            text_.label(look.symbol, inset(circle, side * 0.15f, side * 0.15f), side * 0.45f, accent);
        }
        // The symbol alone does not say that sound is off, so the sprite's name is compared too
        // before the red bar is laid over the note.
        if (look.symbol == "\u266B" && p.image->sprite == "sound_off")
            batch_.box(part(circle, 0.47f, 0.12f, 0.53f, 0.88f), with_alpha({0.9f, 0.2f, 0.2f, 1}, colour.a), side * 0.03f);
        return;
    }
    case LookShape::joystick: {
        const Box ring = square(b);
        const float side = ring.width();
        batch_.box(ring, fill, side / 2);
        batch_.box(ring, accent, side / 2, std::max(2.0f, side * 0.025f));
        // The stick's y points up and the screen's down, hence the minus. Pushed fully up in a
        // ring 100 wide, the knob's centre moves 30 up; its radius of 20 then just reaches the
        // ring's edge.
        const engine::Vec2 c = ring.centre() + engine::Vec2(p.joystick.x, -p.joystick.y) * (side * 0.3f);
        const float knob = side * 0.2f;
        batch_.box({c.x - knob, c.y - knob, c.x + knob, c.y + knob, b.units}, with_alpha(accent, 0.85f), knob);
        return;
    }
    case LookShape::lock: {
        const Box s = square(b);
        // The shackle goes first as an outline; the body drawn next hides its lower end, and the
        // keyhole comes last.
        batch_.box(part(s, 0.27f, 0.1f, 0.73f, 0.62f), fill, s.width() * 0.23f, s.width() * 0.08f);
        batch_.box(part(s, 0.18f, 0.4f, 0.82f, 0.9f), fill, s.width() * 0.08f);
        batch_.box(part(s, 0.45f, 0.55f, 0.55f, 0.75f), accent, s.width() * 0.05f);
        return;
    }
    case LookShape::coin: {
        const Box s = square(b);
        batch_.box(s, fill, s.width() / 2);
        // An inner ring in the accent colour, a tenth in from the rim, with the symbol set inside
        // it.
        batch_.box(inset(s, s.width() * 0.1f, s.width() * 0.1f), with_alpha(accent, 0.45f), s.width() / 2,
                   std::max(1.0f, s.width() * 0.05f));
        text_.label(look.symbol, inset(s, s.width() * 0.2f, s.width() * 0.2f), s.width() * 0.5f, accent);
        return;
    }
    case LookShape::gun: {
        const float radius = std::clamp(small * 0.06f, 6.0f, 18.0f * unit);
        batch_.box(b, fill, radius);
        batch_.box(b, with_alpha({1, 1, 1, 1}, 0.2f * colour.a), radius, std::max(1.0f, 1.5f * unit));
        // The clamp keeps a variant outside 0 to 5 from reading past the list; it gets the nearest
        // weapon instead.
        const auto& parts = gun_parts()[static_cast<std::size_t>(std::clamp(look.variant, 0, 5))];
        // The margin keeps the weapon off the frame: a box 200 by 100 leaves an area of 168 by 80
        // for the fractions.
        const Box area = inset(b, b.width() * 0.08f, b.height() * 0.1f);
        for (const GunPart& g : parts)
            batch_.box(part(area, g.x0, g.y0, g.x1, g.y1), accent, g.radius * area.width());
        return;
    }
    case LookShape::bar: {
        // The track keeps the look's colour; the designer's colour is the fill's.
        const float radius = b.height() / 2;
        const engine::Color own = p.image->color;
        // The same test as is_white(), so the painted fill and body_colour() agree on when green
        // is used.
        const bool white = own.r > 0.99f && own.g > 0.99f && own.b > 0.99f;
        const engine::Color amount = white ? engine::Color{0.3f, 0.75f, 0.3f, own.a} : colour;
        batch_.box(b, with_alpha(look.fill, own.a), radius);
        if (p.image->filled) {
            // Pulled in by at least a pixel on each side so that the track stays visible around
            // the fill.
            const Box inner = inset(b, std::max(1.0f, 2 * unit), std::max(1.0f, 2 * unit));
            if (look.radial_fill)
                batch_.dial(inner, amount, inner.height() / 2, p.image->fill_amount);
            else
                batch_.box(filled_part(inner, p.image->fill_amount), amount, inner.height() / 2);
        }
        // Drawn last so that the rim lies over both track and fill.
        batch_.box(b, with_alpha(accent, 0.6f), radius, std::max(1.0f, 1.5f * unit));
        return;
    }
    case LookShape::tick: {
        const float edge = std::max(1.0f, unit);
        // A larger box behind leaves an accent border of at least one pixel. It reaches outside
        // the image's own box.
        batch_.box({b.left - edge, b.top - edge, b.right + edge, b.bottom + edge, b.units}, accent, edge);
        batch_.box(b, fill);
        return;
    }
    case LookShape::cross: {
        cross(p, fill, accent, look.variant);
        return;
    }
    case LookShape::glow: {
        // Here the variant names the edge, or all four edges when it is 4.
        glow(b, fill, look.variant);
        return;
    }
    case LookShape::bullets: {
        constexpr int count = 8;
        const float step = b.width() / count;
        for (int i = 0; i < count; ++i) {
            // In a box 80 wide each step is 10, and the first shell runs from 2 to 8, leaving gaps
            // of 4 between shells.
            const float x = b.left + step * (static_cast<float>(i) + 0.2f);
            const Box round_shell{x, b.top + b.height() * 0.1f, x + step * 0.6f, b.bottom - b.height() * 0.1f, b.units};
            batch_.box(round_shell, fill, step * 0.25f);
            // The lowest 30% of the shell is painted over in the accent colour.
            batch_.box({round_shell.left, round_shell.bottom - round_shell.height() * 0.3f, round_shell.right, round_shell.bottom, b.units},
                       accent, step * 0.1f);
        }
        return;
    }
    }
}

} // namespace window

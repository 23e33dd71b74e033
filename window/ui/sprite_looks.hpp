// How each sprite name of the scenes is drawn: the game has no picture files, so a sprite is
// a shape, a colour and a caption or symbol, and a few name the phone's on-screen controls.
#pragma once

#include "engine/math.hpp"

#include <cstddef>
#include <string_view>

namespace window {

enum class LookShape {
    flat,     // the box in the image's colour
    panel,    // a dark rounded panel with a light border
    backdrop, // a full-screen background, darker at the edges
    button,   // a raised rounded button
    round,    // a round button
    joystick, // a ring with a knob that follows the player's drag
    lock,     // a padlock
    coin,     // a round coin with its symbol
    gun,      // a weapon's outline
    bar,      // a dark track; a filled image shows its fill over it
    bullets,  // a row of cartridges
    tick,     // a crosshair's stroke, outlined so it reads on light and dark ground
    cross,    // a hit marker: an X around the aim point
    glow,     // red from a screen edge fading inwards (the variant names the edge: 0 top, 1 bottom, 2 left, 3 right, 4 all)
};

// What a held on-screen control stands for.
enum class ControlKind { none, joystick, fire, jump };

struct SpriteLook {
    LookShape shape = LookShape::flat;
    engine::Color fill{1, 1, 1, 1};   // tinted by the image's colour
    engine::Color accent{1, 1, 1, 1}; // border, symbol and caption
    std::string_view caption;         // drawn when the object shows no text of its own
    std::string_view symbol;          // one large glyph, over or instead of the caption
    ControlKind control = ControlKind::none;
    bool radial_fill = false; // a filled image of this look fills as a dial
    int variant = 0;          // tells guns apart
};

// The look of a sprite name; an empty or unknown name is flat. The names are the engine's
// known sprite names (engine/ui/sprite_name.hpp), each with a look of its own.
const SpriteLook& sprite_look(std::string_view sprite);
std::size_t sprite_look_count();

} // namespace window

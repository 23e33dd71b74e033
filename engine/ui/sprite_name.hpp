// Sprite names: the game has no picture files, so an Image names a look that the renderers
// draw (window/ui/sprite_looks.cpp). The names are kept here, apart from the drawing, so the
// scene reader and the checker know them without a renderer.
#pragma once

#include "engine/field_codec_fwd.hpp"

#include <span>
#include <string>
#include <string_view>

namespace engine {

// Every sprite name that has a look; the window's look table draws exactly these.
std::span<const std::string_view> known_sprite_names();
// An empty name is known: it draws the image's colour as a plain box.
bool is_known_sprite(std::string_view name);

// Text in code; a type of its own so that reading one from a scene file can tell a name
// without a look, which a run warns of once and the checker refuses.
class SpriteName : public std::string {
public:
    using std::string::string;
    SpriteName() = default;
    SpriteName(std::string name) : std::string(std::move(name)) {}
};

template <> struct Codec<SpriteName> {
    static std::string_view name() { return "sprite name"; }
    static void decode(const Json& j, SpriteName& out, DecodeContext& ctx);
};

} // namespace engine

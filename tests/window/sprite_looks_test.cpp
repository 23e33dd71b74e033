// The look table and the engine's sprite names are one list: every known name has a look of
// its own, and the table draws no name the checker would refuse.
#include "window/ui/sprite_looks.hpp"

#include "engine/ui/sprite_name.hpp"

#include <gtest/gtest.h>

namespace {

TEST(SpriteLooks, DrawEveryKnownSpriteNameAndNoOther) {
    const window::SpriteLook& flat = window::sprite_look("no_such_sprite");
    for (const std::string_view name : engine::known_sprite_names())
        EXPECT_NE(&window::sprite_look(name), &flat) << name << " is known but has no look";
    EXPECT_EQ(window::sprite_look_count(), engine::known_sprite_names().size()) << "a look is drawn for a name the engine does not know";
    EXPECT_EQ(&window::sprite_look(""), &flat);
    EXPECT_EQ(flat.shape, window::LookShape::flat);
}

} // namespace

// The scene objects that the menus reach by name, with failures that say what the scene lacks.
#pragma once

#include "engine/object.hpp"

#include <string_view>

namespace menus {

// The object of that name, active or not (the level selection's "GameObject" may sit in a
// hidden panel when the item screen hands over to it).
engine::Object& find_any(const engine::World& world, std::string_view name);

// Enables or disables the canvas of "GunSelection", which shows or hides the item screen.
void set_gun_selection_canvas(const engine::World& world, bool enabled);

// Asks the `level_selection` on "GameObject" to rebuild its buttons for the saved mode.
void refresh_level_buttons(engine::World& world);

// Plays the click when "Sound" is 1.
void click_when_sound_on(engine::Application& app, const engine::ObjectRef& click, std::string_view field);

} // namespace menus

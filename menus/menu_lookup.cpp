// Lookups of the objects that the menus share by name.
#include "menus/menu_lookup.hpp"

#include "engine/application.hpp"
#include "engine/audio.hpp"
#include "engine/ui/canvas.hpp"
#include "game/scene_lookup.hpp"
#include "game/store_keys.hpp"

namespace menus {

// Finds shared scene objects by name for the menus and acts on them. The lookup tries active
// objects first, so an active one wins over an inactive one of the same name, and it throws when
// neither exists.
engine::Object& find_any(const engine::World& world, std::string_view name) {
    if (engine::Object* active = world.find(name)) return *active;
    if (engine::Object* inactive = world.find_including_inactive(name)) return *inactive;
    throw engine::MissingReference("the scene has no object named \"" + std::string(name) + "\"");
}

void set_gun_selection_canvas(const engine::World& world, bool enabled) {
    game::component_of<engine::Canvas>(find_any(world, "GunSelection")).set_enabled(enabled);
}

void refresh_level_buttons(engine::World& world) {
    engine::Object& holder = find_any(world, "GameObject");
    // A result of 0 means no component took the message, so the buttons would silently keep their
    // old state; this turns it into an error.
    if (world.send_message(holder, "set_btn") == 0)
        throw engine::MissingReference("\"" + holder.path() + "\" has no level_selection to rebuild the level buttons");
}

void click_when_sound_on(engine::Application& app, const engine::ObjectRef& click, std::string_view field) {
    // Leaves before `click` is resolved, so the reference is needed only while "Sound" is exactly
    // 1.
    if (store_keys::Sound.get(app.store()) != 1) return;
    game::component_of<engine::AudioSource>(game::required(click, field)).play();
}

} // namespace menus

// Reading and writing the player's settings.
#include "menus/display_settings.hpp"

#include "engine/application.hpp"
#include "engine/store/key_value_store.hpp"

#include <algorithm>

namespace menus {

namespace {
// Keeps the window limit for the running application and moves the player's settings between the
// store and a DisplaySettings value. Reading brings numbers into their allowed ranges, while
// saving writes them as given, so code that uses stored settings relies on read_display_settings
// for valid values. The window limit is separate from both: a caller applies it with fit_window.
struct WindowRoom {
    std::optional<WindowSize> room;
};
} // namespace

void set_window_room(engine::Application& app, WindowSize room) { app.class_wide<WindowRoom>().room = room; }

// Empty until set_window_room has been called for this application.
std::optional<WindowSize> window_room(engine::Application& app) { return app.class_wide<WindowRoom>().room; }

// The sides are cut independently, so the proportions can change: 1920x1080 in a room of 1600x1000
// becomes 1600x1000. A size that already fits is returned unchanged.
WindowSize fit_window(WindowSize wanted, WindowSize room) {
    return {std::min(wanted.width, room.width), std::min(wanted.height, room.height)};
}

DisplaySettings read_display_settings(const engine::KeyValueStore& store) {
    using S = DisplaySettings;
    DisplaySettings s;
    s.mouse_sensitivity_percent =
        std::clamp(settings_keys::mouse_sensitivity.get(store), S::min_mouse_sensitivity, S::max_mouse_sensitivity);
    s.invert_look = settings_keys::invert_look.get(store) != 0;
    s.field_of_view = std::clamp(settings_keys::field_of_view.get(store), S::min_field_of_view, S::max_field_of_view);
    s.fullscreen = settings_keys::fullscreen.get(store) != 0;
    s.window.width = std::clamp(settings_keys::window_width.get(store), S::min_window_side, S::max_window_side);
    s.window.height = std::clamp(settings_keys::window_height.get(store), S::min_window_side, S::max_window_side);
    s.master_volume_percent = std::clamp(settings_keys::master_volume.get(store), 0, 100);
    s.minimap_north_up = settings_keys::minimap_north_up.get(store) != 0;
    s.safe_left = std::clamp(settings_keys::safe_left.get(store), 0, S::max_safe_inset);
    s.safe_top = std::clamp(settings_keys::safe_top.get(store), 0, S::max_safe_inset);
    s.safe_right = std::clamp(settings_keys::safe_right.get(store), 0, S::max_safe_inset);
    s.shadows = static_cast<ShadowSetting>(std::clamp(settings_keys::shadows.get(store), 0, 2));
    return s;
}

void save_display_settings(engine::KeyValueStore& store, const DisplaySettings& s) {
    settings_keys::mouse_sensitivity.set(store, s.mouse_sensitivity_percent);
    settings_keys::invert_look.set(store, s.invert_look ? 1 : 0);
    settings_keys::field_of_view.set(store, s.field_of_view);
    settings_keys::fullscreen.set(store, s.fullscreen ? 1 : 0);
    settings_keys::window_width.set(store, s.window.width);
    settings_keys::window_height.set(store, s.window.height);
    settings_keys::master_volume.set(store, s.master_volume_percent);
    settings_keys::minimap_north_up.set(store, s.minimap_north_up ? 1 : 0);
    settings_keys::safe_left.set(store, s.safe_left);
    settings_keys::safe_top.set(store, s.safe_top);
    settings_keys::safe_right.set(store, s.safe_right);
    settings_keys::shadows.set(store, static_cast<int>(s.shadows));
}

} // namespace menus

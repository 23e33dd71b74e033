// The player's settings of the desktop build (mouse, view, window, sound, shadows), saved in the store
// under keys of their own; the window and the audio read them from here.
#pragma once

#include "game/store_keys.hpp"
#include "kit/map_picture.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace engine {
class Application;
class KeyValueStore;
} // namespace engine

namespace menus {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The sizes the settings panel steps through, smallest first.
inline constexpr std::array<WindowSize, 6> window_sizes{{{800, 600}, {1024, 768}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}}};

// How the sun's shadows are drawn: not at all, a smaller map with fewer filter taps, or a larger one with more.
enum class ShadowSetting { off = 0, low = 1, high = 2 };

// The shadows' names as the bench's command line takes and prints them; the settings panel
// shows them with a capital.
constexpr std::array<std::pair<ShadowSetting, std::string_view>, 3> enum_names(ShadowSetting) {
    return {{{ShadowSetting::off, "off"}, {ShadowSetting::low, "low"}, {ShadowSetting::high, "high"}}};
}

inline std::string_view name_of(ShadowSetting shadows) {
    for (const auto& [value, name] : enum_names(shadows))
        if (value == shadows) return name;
    return "low";
}

struct DisplaySettings {
    int mouse_sensitivity_percent = 100;
    bool invert_look = false;
    int field_of_view = 60; // vertical, degrees
    bool fullscreen = false;
    WindowSize window{1280, 720};
    int master_volume_percent = 100;
    bool minimap_north_up = false; // else the minimap turns with the player
    // What a phone's notch or rounded corners take from the left, top and right edges, in canvas
    // units (pixels of a 720-high screen); the UI keeps every control and text inside the rest.
    int safe_left = 0, safe_top = 0, safe_right = 0;
    ShadowSetting shadows = ShadowSetting::low;

    static constexpr int min_mouse_sensitivity = 10, max_mouse_sensitivity = 300;
    static constexpr int min_field_of_view = 50, max_field_of_view = 110;
    static constexpr int min_window_side = 320, max_window_side = 7680;
    static constexpr int max_safe_inset = 160;

    float mouse_sensitivity() const { return static_cast<float>(mouse_sensitivity_percent) / 100.0f; }
    float master_volume() const { return static_cast<float>(master_volume_percent) / 100.0f; }
    bool operator==(const DisplaySettings&) const = default;
};

namespace settings_keys {
inline const store_keys::IntKey mouse_sensitivity{"settings_mouse_sensitivity", 100}; // percent
inline const store_keys::IntKey invert_look{"settings_invert_look", 0};
inline const store_keys::IntKey field_of_view{"settings_fov", 60};
inline const store_keys::IntKey fullscreen{"settings_fullscreen", 0};
inline const store_keys::IntKey window_width{"settings_window_width", 1280};
inline const store_keys::IntKey window_height{"settings_window_height", 720};
inline const store_keys::IntKey master_volume{"settings_master_volume", 100}; // percent
inline const store_keys::IntKey minimap_north_up{std::string(kit::map_north_up_setting), 0};
inline const store_keys::IntKey safe_left{"settings_safe_left", 0};
inline const store_keys::IntKey safe_top{"settings_safe_top", 0};
inline const store_keys::IntKey safe_right{"settings_safe_right", 0};
inline const store_keys::IntKey shadows{"settings_shadows", 1}; // 0 off, 1 low, 2 high
} // namespace settings_keys

// The largest window the display has room for (its usable area less the window's frame). The
// window build tells it when it opens; without a display every size of the list is offered.
void set_window_room(engine::Application& app, WindowSize room);
std::optional<WindowSize> window_room(engine::Application& app);
// Each side of `wanted` cut to the room's.
WindowSize fit_window(WindowSize wanted, WindowSize room);

// The saved settings, each missing one at its default and each out of range brought into it.
DisplaySettings read_display_settings(const engine::KeyValueStore& store);
void save_display_settings(engine::KeyValueStore& store, const DisplaySettings& settings);

} // namespace menus

// The settings panel's buttons and value texts.
#include "menus/settings_panel.hpp"

#include "engine/application.hpp"
#include "engine/component_fields.hpp"
#include "engine/ui/text.hpp"
#include "game/scene_lookup.hpp"
#include "menus/menu_lookup.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

using menus::DisplaySettings;

// Shows the display settings as texts and changes them one button press at a time. Each change
// reads the settings afresh from the store, alters one value, and passes the whole set to
// `change`, which clicks, saves and redraws. The panel keeps no copy of its own, so the store
// stays the single source. Window sizes are stepped through a list cut down to what the display
// has room for.
std::string on_off(bool on) { return on ? "On" : "Off"; }

std::string shadows_name(menus::ShadowSetting shadows) {
    std::string name(menus::name_of(shadows));
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

void show_text(const engine::ObjectRef& target, std::string_view field, std::string text) {
    game::component_of<engine::Text>(game::required(target, field)).text = std::move(text);
}

// The list's size after `size` when stepping up, before it when stepping down; a size not in
// the list steps to its nearest neighbour that way. Sizes the display has no room for are left
// out, and the whole room, when no size of the list fills it, is the largest.
menus::WindowSize step_window(menus::WindowSize size, int steps, std::optional<menus::WindowSize> room) {
    // A size is kept when fitting it into the room leaves it unchanged. Without a known room the
    // whole list stays.
    std::vector<menus::WindowSize> sizes;
    for (const menus::WindowSize s : menus::window_sizes)
        if (!room || menus::fit_window(s, *room) == s) sizes.push_back(s);
    // Also makes sure the list is not empty when a room is known, which the clamp and the index at
    // the end depend on.
    if (room && (sizes.empty() || sizes.back() != *room)) sizes.push_back(*room);
    const auto area = [](menus::WindowSize s) { return static_cast<long>(s.width) * s.height; };
    auto at = std::find(sizes.begin(), sizes.end(), size);
    long index = 0;
    if (at != sizes.end()) {
        // May fall outside the list, for instance -1 when stepping down from the first size; the
        // clamp at the end then keeps the first.
        index = (at - sizes.begin()) + steps;
    } else {
        // Sizes are compared by area, and the search for the first larger one relies on the list
        // running from small to large.
        const auto larger = std::find_if(sizes.begin(), sizes.end(), [&](menus::WindowSize s) { return area(s) > area(size); });
        const long first_larger = larger - sizes.begin();
        // The unlisted size sits just before `first_larger`. If that is 2, a step of +1 gives
        // index 2 and a step of -1 gives index 1. If no size is larger, it equals the list's
        // length, and both steps end on the last entry.
        index = steps > 0 ? first_larger + steps - 1 : first_larger + steps;
    }
    return sizes[static_cast<std::size_t>(std::clamp(index, 0L, static_cast<long>(sizes.size()) - 1))];
}

} // namespace

void SettingsPanel::describe(engine::ClassBuilder<SettingsPanel>& c) {
    c.field("mouse_sensitivity_text", &SettingsPanel::mouse_sensitivity_text)
        .field("invert_look_text", &SettingsPanel::invert_look_text)
        .field("field_of_view_text", &SettingsPanel::field_of_view_text)
        .field("fullscreen_text", &SettingsPanel::fullscreen_text)
        .field("window_size_text", &SettingsPanel::window_size_text)
        .field("master_volume_text", &SettingsPanel::master_volume_text)
        .field("minimap_text", &SettingsPanel::minimap_text)
        .field("shadows_text", &SettingsPanel::shadows_text)
        .field("click", &SettingsPanel::click);
    c.operation("open", &SettingsPanel::open)
        .operation("close", &SettingsPanel::close)
        .operation("change_mouse_sensitivity", &SettingsPanel::change_mouse_sensitivity)
        .operation("toggle_invert_look", &SettingsPanel::toggle_invert_look)
        .operation("change_field_of_view", &SettingsPanel::change_field_of_view)
        .operation("toggle_fullscreen", &SettingsPanel::toggle_fullscreen)
        .operation("change_window_size", &SettingsPanel::change_window_size)
        .operation("change_master_volume", &SettingsPanel::change_master_volume)
        .operation("toggle_minimap_orientation", &SettingsPanel::toggle_minimap_orientation)
        .operation("cycle_shadows", &SettingsPanel::cycle_shadows);
}

// Fills the texts without a click, since no button was pressed.
void SettingsPanel::start() { show(current()); }

void SettingsPanel::open() {
    click_sound();
    object().set_active(true);
    // Read again on opening, so the texts match the store even if the settings changed while the
    // panel was hidden.
    show(current());
}

void SettingsPanel::close() {
    click_sound();
    object().set_active(false);
}

void SettingsPanel::change_mouse_sensitivity(int steps) {
    DisplaySettings s = current();
    // `steps` carries the direction in its sign. At a limit the clamped value stays the same, but
    // the press still clicks, saves and redraws.
    s.mouse_sensitivity_percent = std::clamp(s.mouse_sensitivity_percent + steps * mouse_sensitivity_step,
                                             DisplaySettings::min_mouse_sensitivity, DisplaySettings::max_mouse_sensitivity);
    change(s);
}

void SettingsPanel::toggle_invert_look() {
    DisplaySettings s = current();
    s.invert_look = !s.invert_look;
    change(s);
}

void SettingsPanel::change_field_of_view(int steps) {
    DisplaySettings s = current();
    s.field_of_view =
        std::clamp(s.field_of_view + steps * field_of_view_step, DisplaySettings::min_field_of_view, DisplaySettings::max_field_of_view);
    change(s);
}

void SettingsPanel::toggle_fullscreen() {
    DisplaySettings s = current();
    s.fullscreen = !s.fullscreen;
    change(s);
}

void SettingsPanel::change_window_size(int steps) {
    DisplaySettings s = current();
    // The start size comes from `current`, so it already fits the room that is passed on here for
    // the list.
    s.window = step_window(s.window, steps, menus::window_room(app()));
    change(s);
}

void SettingsPanel::change_master_volume(int steps) {
    DisplaySettings s = current();
    // The volume is a percentage, so its limits are written here as 0 and 100.
    s.master_volume_percent = std::clamp(s.master_volume_percent + steps * master_volume_step, 0, 100);
    change(s);
}

void SettingsPanel::toggle_minimap_orientation() {
    DisplaySettings s = current();
    s.minimap_north_up = !s.minimap_north_up;
    change(s);
}

void SettingsPanel::cycle_shadows() {
    DisplaySettings s = current();
    s.shadows = static_cast<menus::ShadowSetting>((static_cast<int>(s.shadows) + 1) % 3);
    change(s);
}

DisplaySettings SettingsPanel::current() {
    DisplaySettings s = menus::read_display_settings(app().store());
    // A size saved on a larger display shows, and is stepped from, as this display holds it.
    if (const auto room = menus::window_room(app())) s.window = menus::fit_window(s.window, *room);
    return s;
}

void SettingsPanel::change(const DisplaySettings& settings) {
    click_sound();
    menus::save_display_settings(app().store(), settings);
    // Draws the settings just passed in, so the texts need no second read of the store.
    show(settings);
}

void SettingsPanel::show(const DisplaySettings& s) {
    show_text(mouse_sensitivity_text, "mouse_sensitivity_text", std::to_string(s.mouse_sensitivity_percent) + "%");
    show_text(invert_look_text, "invert_look_text", on_off(s.invert_look));
    show_text(field_of_view_text, "field_of_view_text", std::to_string(s.field_of_view) + "\u00B0");
    show_text(fullscreen_text, "fullscreen_text", on_off(s.fullscreen));
    show_text(window_size_text, "window_size_text", std::to_string(s.window.width) + " \u00D7 " + std::to_string(s.window.height));
    show_text(master_volume_text, "master_volume_text", std::to_string(s.master_volume_percent) + "%");
    show_text(minimap_text, "minimap_text", s.minimap_north_up ? "North up" : "Player up");
    show_text(shadows_text, "shadows_text", shadows_name(s.shadows));
}

void SettingsPanel::click_sound() {
    // The click is optional on this panel: an unset reference means silence, and the lookup that
    // requires one is not reached.
    if (click) menus::click_when_sound_on(app(), click, "click");
}

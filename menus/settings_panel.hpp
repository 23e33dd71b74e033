// The settings panel of the main menu: steps each setting of the desktop build up or down (or round),
// saves it at once and shows the values; it offers no window larger than the display.
#pragma once

#include "engine/object.hpp"
#include "menus/display_settings.hpp"

#include <string_view>

class SettingsPanel : public engine::Component {
public:
    static constexpr std::string_view type_name = "SettingsPanel";
    static void describe(engine::ClassBuilder<SettingsPanel>& c);
    static constexpr int mouse_sensitivity_step = 10;
    static constexpr int field_of_view_step = 5;
    static constexpr int master_volume_step = 10;

    // Objects whose text shows each value.
    engine::ObjectRef mouse_sensitivity_text;
    engine::ObjectRef invert_look_text;
    engine::ObjectRef field_of_view_text;
    engine::ObjectRef fullscreen_text;
    engine::ObjectRef window_size_text;
    engine::ObjectRef master_volume_text;
    engine::ObjectRef minimap_text;
    engine::ObjectRef shadows_text;
    engine::ObjectRef click; // optional: the click played when "Sound" is 1

    void start() override;

    void open();
    void close();
    // `steps` up (positive) or down (negative), held within each setting's range.
    void change_mouse_sensitivity(int steps);
    void toggle_invert_look();
    void change_field_of_view(int steps);
    void toggle_fullscreen();
    void change_window_size(int steps);
    void change_master_volume(int steps);
    void toggle_minimap_orientation();
    // Off, Low, High and round to Off again.
    void cycle_shadows();

private:
    // The saved settings, with the window size held within the display's room.
    menus::DisplaySettings current();
    void change(const menus::DisplaySettings& settings);
    void show(const menus::DisplaySettings& settings);
    void click_sound();
};

// The mission HUD's panels and buttons: the instruction panel's OK, pause and its way out,
// and the pair of buttons that shows and hides the minimap.
#pragma once

#include "engine/object.hpp"

#include <string>

class playUI : public engine::Component {
public:
    static constexpr std::string_view type_name = "playUI";
    static void describe(engine::ClassBuilder<playUI>& c);

    engine::ObjectRef pause_panel;
    engine::ObjectRef instructional_panel;
    engine::ObjectRef kgf_map;
    engine::ObjectRef show_map_btn;
    engine::ObjectRef hide_map_btn;

    void start() override;

    void press_ok();
    void pause();
    void resume();
    void show_map();
    void hide_map();
    void retry();
    void menu();
    void adshow(std::string link);

private:
    void set_map_system(bool on);

    bool is_hide_map = false;
};

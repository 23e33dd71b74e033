// Every component class of the menus that scenes may name.
#include "menus/register_menus_components.hpp"

#include "engine/component_class.hpp"
#include "menus/daily_bonus.hpp"
#include "menus/general_script.hpp"
#include "menus/gun_selection.hpp"
#include "menus/item_selection.hpp"
#include "menus/level_selection.hpp"
#include "menus/main_menu_buttons_tk.hpp"
#include "menus/main_ui.hpp"
#include "menus/panel_switch.hpp"
#include "menus/popup_handler_tk.hpp"
#include "menus/privacy_panel_tk.hpp"
#include "menus/settings_panel.hpp"
#include "menus/share_screen_script_tk.hpp"
#include "menus/shown_with_panel.hpp"
#include "menus/time_management.hpp"

// Adds the menu component classes to the one global registry, through which scene files can name
// them. It has to run before a scene that uses one of them is loaded. A new menu component needs
// its header included above and its own `add` line here, since nothing in this function finds
// classes by itself.
void register_menus_components() {
    auto& registry = engine::ComponentRegistry::global();
    registry.add<GeneralScript>();
    registry.add<level_selection>();
    registry.add<main_UI>();
    registry.add<item_selection>();
    registry.add<gun_selection>();
    registry.add<MainMenuButtons_TK>();
    registry.add<PopupHandler_TK>();
    registry.add<PrivacyPanel_TK>();
    registry.add<panel_switch>();
    registry.add<shown_with_panel>();
    registry.add<TimeManagement>();
    registry.add<DailyBonus>();
    registry.add<ShareScreenScript_TK>();
    registry.add<SettingsPanel>();
}

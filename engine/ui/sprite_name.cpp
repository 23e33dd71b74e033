// The sprite names the game draws, and reading them from scene files.
#include "engine/ui/sprite_name.hpp"

#include "engine/field_codec.hpp"

#include <algorithm>

namespace engine {

namespace {

// In the order of the look table: panels and backgrounds, buttons, round buttons and controls,
// icons and bars, the HUD's marks, the guns.
constexpr std::string_view names[] = {"loading_panel",
                                      "main_menu_bg",
                                      "mode_selection_bg",
                                      "level_selection_panel",
                                      "gun_shop_bg",
                                      "level_complete_panel",
                                      "level_fail_panel",
                                      "popup_bg",
                                      "instruction_panel",
                                      "pause_panel",
                                      "item_screen_bg",
                                      "result_bg",
                                      "hud_plate",
                                      "promo_window",
                                      "daily_bonus_frame",
                                      "shop_card",
                                      "minimap_frame",
                                      "daily_bonus_day",
                                      "play_btn",
                                      "shop_btn",
                                      "gun_shop_btn",
                                      "buy_btn",
                                      "next_btn",
                                      "back_btn",
                                      "ok_btn",
                                      "promo_ok_btn",
                                      "yes_btn",
                                      "no_btn",
                                      "later_btn",
                                      "accept_btn",
                                      "exit_btn",
                                      "rate_btn",
                                      "more_games_btn",
                                      "privacy_btn",
                                      "share_btn",
                                      "promo_app1",
                                      "promo_app2",
                                      "resume",
                                      "retry",
                                      "menu",
                                      "settings_btn",
                                      "mode1_btn",
                                      "mode2_btn",
                                      "level_btn",
                                      "show_map_btn",
                                      "hide_map_btn",
                                      "hide_controls_btn",
                                      "toggle_btn",
                                      "minus_btn",
                                      "plus_btn",
                                      "sound_on",
                                      "sound_off",
                                      "close_btn",
                                      "pause_btn",
                                      "arrow_left",
                                      "arrow_right",
                                      "jump_btn",
                                      "fire_btn",
                                      "reload_btn",
                                      "gun_change",
                                      "joystick",
                                      "lock",
                                      "cash_icon",
                                      "gold_icon",
                                      "img_plus",
                                      "cash_bar",
                                      "bomb_bar",
                                      "bullet_bsar",
                                      "crosshair_tick",
                                      "hit_marker",
                                      "hit_marker_headshot",
                                      "hit_marker_kill",
                                      "hit_marker_headshot_kill",
                                      "hit_flash_front",
                                      "hit_flash_back",
                                      "hit_flash_left",
                                      "hit_flash_right",
                                      "low_health_frame",
                                      "health_bar",
                                      "reload_bar",
                                      "item_pistol",
                                      "item_shotgun",
                                      "item_sniper",
                                      "item_machete",
                                      "item_crossbow",
                                      "item_smg"};

} // namespace

std::span<const std::string_view> known_sprite_names() { return names; }

bool is_known_sprite(std::string_view name) {
    return name.empty() || std::find(std::begin(names), std::end(names), name) != std::end(names);
}

void Codec<SpriteName>::decode(const Json& j, SpriteName& out, DecodeContext& ctx) {
    Codec<std::string>::decode(j, out, ctx);
    if (!is_known_sprite(out)) ctx.note_unknown_name(out, "unknown sprite " + excerpt_of_value(j) + "; it draws as a plain box");
}

} // namespace engine

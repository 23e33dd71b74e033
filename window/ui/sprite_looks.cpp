// The look table of the scenes' sprite names.
#include "window/ui/sprite_looks.hpp"

#include <string>
#include <unordered_map>

namespace window {

namespace {

// Turns a sprite name into a SpriteLook: a shape, two colours, optional texts, a control kind and
// a variant. Small builder functions fill the struct for the common shapes, and table() runs them
// once to make a map that later calls share. sprite_look() searches that map and falls back to one
// plain default for an unknown name. Both are function-local statics left unchanged after
// construction, which is why references to them can be handed out.
constexpr engine::Color white{1, 1, 1, 1};
constexpr engine::Color panel_fill{0.09f, 0.11f, 0.14f, 1};
// Shared by panel() and backdrop(), and named directly as the accent of some bars, so a change
// here reaches those entries as well.
constexpr engine::Color panel_border{0.55f, 0.62f, 0.7f, 1};
// Deep enough that a white caption reads on them at any button size (4.5:1 and more).
constexpr engine::Color green{0.13f, 0.48f, 0.2f, 1};
constexpr engine::Color blue{0.2f, 0.42f, 0.75f, 1};
constexpr engine::Color red{0.75f, 0.2f, 0.18f, 1};
constexpr engine::Color orange{0.72f, 0.33f, 0.04f, 1};
constexpr engine::Color grey{0.36f, 0.4f, 0.46f, 1};
constexpr engine::Color purple{0.5f, 0.3f, 0.7f, 1};
constexpr engine::Color teal{0.12f, 0.55f, 0.58f, 1};
// An alpha of 0.55 lets 45% of what lies behind show through under ordinary alpha blending, so the
// joystick and the jump, reload and gun buttons hide less of the view.
constexpr engine::Color control{0.15f, 0.17f, 0.2f, 0.55f};
constexpr engine::Color hit_red{0.9f, 0.04f, 0.03f, 0.8f};

// The initialisers go by position and follow the member order of SpriteLook: shape, fill, accent,
// caption, symbol, control, radial_fill, variant. Caption and symbol have the same type, so
// swapping those two members in the header would still compile and exchange the texts.
SpriteLook panel(engine::Color fill = panel_fill) { return {LookShape::panel, fill, panel_border, {}, {}, ControlKind::none, false, 0}; }
SpriteLook backdrop(engine::Color fill) { return {LookShape::backdrop, fill, panel_border, {}, {}, ControlKind::none, false, 0}; }
// Caption and symbol are kept as views, not copies, so what is passed must outlive the table; the
// string literals used below do.
SpriteLook button(engine::Color fill, std::string_view caption, std::string_view symbol = {}) {
    return {LookShape::button, fill, white, caption, symbol, ControlKind::none, false, 0};
}
// The symbol comes before the caption here, the reverse of button(). Both are string views, so
// arguments in the wrong order compile and show up as swapped texts. jump_btn and fire_btn pass a
// control kind, while reload_btn stays at none.
SpriteLook round(engine::Color fill, std::string_view symbol, std::string_view caption = {}, ControlKind kind = ControlKind::none) {
    return {LookShape::round, fill, white, caption, symbol, kind, false, 0};
}
// Guns share one fill and one accent; the variant alone separates them, from 0 for item_pistol to
// 5 for item_smg, so a new gun needs a number of its own.
SpriteLook gun(int variant) {
    return {LookShape::gun, {0.16f, 0.19f, 0.24f, 1}, {0.78f, 0.8f, 0.84f, 1}, {}, {}, ControlKind::none, false, variant};
}

// Built on the first call, which C++ makes thread-safe for a local static, and reused afterwards.
// If two entries had the same key, the map would keep one of them without an error, so check a new
// name against the list.
const std::unordered_map<std::string, SpriteLook>& table() {
    static const std::unordered_map<std::string, SpriteLook> looks{
        {"loading_panel", backdrop({0.05f, 0.06f, 0.08f, 1})},
        {"main_menu_bg", backdrop({0.1f, 0.13f, 0.1f, 1})},
        {"mode_selection_bg", backdrop({0.1f, 0.11f, 0.15f, 1})},
        {"level_selection_panel", backdrop({0.09f, 0.12f, 0.16f, 1})},
        {"gun_shop_bg", backdrop({0.12f, 0.1f, 0.09f, 1})},
        {"level_complete_panel", panel({0.07f, 0.16f, 0.1f, 0.95f})},
        {"level_fail_panel", panel({0.2f, 0.07f, 0.07f, 0.95f})},
        {"popup_bg", panel()},
        {"instruction_panel", panel({0.06f, 0.08f, 0.1f, 0.88f})},
        {"pause_panel", {LookShape::backdrop, {0.03f, 0.04f, 0.06f, 0.82f}, white, "PAUSED", {}, ControlKind::none, false, 0}},
        {"item_screen_bg", backdrop({0.11f, 0.12f, 0.14f, 1})},
        {"result_bg", backdrop({0.08f, 0.09f, 0.11f, 1})},
        {"hud_plate", panel({0.05f, 0.06f, 0.08f, 0.55f})},
        {"promo_window", panel()},
        {"daily_bonus_frame", panel()},
        {"shop_card", panel({0.16f, 0.18f, 0.22f, 1})},
        {"minimap_frame", {LookShape::panel, {0.12f, 0.2f, 0.14f, 0.75f}, {0.8f, 0.85f, 0.8f, 1}, "MAP", {}, ControlKind::none, false, 0}},
        {"daily_bonus_day", {LookShape::button, {0.93f, 0.9f, 0.8f, 1}, {0.3f, 0.25f, 0.15f, 1}, {}, {}, ControlKind::none, false, 0}},

        {"play_btn", button(green, "PLAY", "\u25B6")},
        {"shop_btn", button(orange, "SHOP")},
        {"gun_shop_btn", button(orange, "GUN SHOP")},
        {"buy_btn", button(green, "BUY")},
        {"next_btn", button(green, "NEXT", "\u25B6")},
        {"back_btn", button(grey, "BACK", "\u25C0")},
        {"ok_btn", button(green, "OK")},
        {"promo_ok_btn", button(green, "GET IT")},
        {"yes_btn", button(red, "YES")},
        {"no_btn", button(grey, "NO")},
        {"later_btn", button(grey, "LATER")},
        {"accept_btn", button(green, "ACCEPT")},
        {"exit_btn", button(red, "EXIT")},
        {"rate_btn", button(orange, "RATE US", "\u2605")},
        {"more_games_btn", button(purple, "MORE GAMES")},
        {"privacy_btn", button(grey, "PRIVACY")},
        {"share_btn", button(teal, "SHARE")},
        {"promo_app1", button(purple, "DEAD CITY SNIPER")},
        {"promo_app2", button(purple, "ZOMBIE CONVOY")},
        {"resume", button(green, "RESUME", "\u25B6")},
        {"retry", button(orange, "RETRY", "\u21BB")},
        {"menu", button(grey, "MENU")},
        {"settings_btn", button(grey, "SETTINGS", "\u2699")},
        {"mode1_btn", button(blue, {})},
        {"mode2_btn", button(purple, {})},
        {"level_btn", button(blue, {})},
        {"show_map_btn", button({0.15f, 0.3f, 0.2f, 0.85f}, "SHOW MAP")},
        {"hide_map_btn", button({0.15f, 0.3f, 0.2f, 0.85f}, "HIDE MAP")},
        {"hide_controls_btn", button({0.2f, 0.22f, 0.26f, 0.8f}, "HIDE CONTROLS")},
        {"toggle_btn", button(grey, {})},
        {"minus_btn", button(grey, "\u2212")},
        {"plus_btn", button(grey, "+")},

        {"sound_on", round(teal, "\u266B")},
        {"sound_off", round(grey, "\u266B", {}, ControlKind::none)},
        {"close_btn", round(red, "\u2715")},
        {"pause_btn", round({0.2f, 0.22f, 0.26f, 0.85f}, "\u275A\u275A")},
        {"arrow_left", round(grey, "\u25C0")},
        {"arrow_right", round(grey, "\u25B6")},
        {"jump_btn", round(control, "\u25B2", "JUMP", ControlKind::jump)},
        {"fire_btn", round({0.55f, 0.12f, 0.1f, 0.6f}, "\u2295", "FIRE", ControlKind::fire)},
        {"reload_btn", round(control, "\u21BB", "RELOAD")},
        {"gun_change", round(control, "\u21C4", "GUN")},
        {"joystick", {LookShape::joystick, control, {1, 1, 1, 0.7f}, {}, {}, ControlKind::joystick, false, 0}},

        {"lock", {LookShape::lock, {0.85f, 0.68f, 0.2f, 1}, {0.35f, 0.25f, 0.05f, 1}, {}, {}, ControlKind::none, false, 0}},
        {"cash_icon", {LookShape::coin, {0.3f, 0.7f, 0.3f, 1}, white, {}, "$", ControlKind::none, false, 0}},
        {"gold_icon", {LookShape::coin, {0.93f, 0.75f, 0.2f, 1}, {0.45f, 0.3f, 0.05f, 1}, {}, "\u2605", ControlKind::none, false, 0}},
        {"img_plus", {LookShape::coin, {0.2f, 0.6f, 0.25f, 0.9f}, white, {}, "+", ControlKind::none, false, 0}},
        {"cash_bar", {LookShape::bar, {0.08f, 0.1f, 0.12f, 0.85f}, panel_border, {}, {}, ControlKind::none, false, 0}},
        {"bomb_bar", {LookShape::bar, {0.08f, 0.08f, 0.08f, 0.8f}, {1, 1, 1, 0.9f}, {}, {}, ControlKind::none, false, 0}},
        {"bullet_bsar", {LookShape::bullets, {0.85f, 0.7f, 0.3f, 1}, {0.6f, 0.45f, 0.2f, 1}, {}, {}, ControlKind::none, false, 0}},

        {"crosshair_tick", {LookShape::tick, white, {0, 0, 0, 0.75f}, {}, {}, ControlKind::none, false, 0}},
        {"hit_marker", {LookShape::cross, white, {0, 0, 0, 0.7f}, {}, {}, ControlKind::none, false, 0}},
        {"hit_marker_headshot", {LookShape::cross, {1, 0.8f, 0.15f, 1}, {0, 0, 0, 0.7f}, {}, {}, ControlKind::none, false, 0}},
        {"hit_marker_kill", {LookShape::cross, {1, 0.22f, 0.16f, 1}, {0, 0, 0, 0.75f}, {}, {}, ControlKind::none, false, 1}},
        {"hit_marker_headshot_kill", {LookShape::cross, {1, 0.22f, 0.16f, 1}, {1, 0.8f, 0.15f, 1}, {}, {}, ControlKind::none, false, 2}},
        {"hit_flash_front", {LookShape::glow, hit_red, hit_red, {}, {}, ControlKind::none, false, 0}},
        {"hit_flash_back", {LookShape::glow, hit_red, hit_red, {}, {}, ControlKind::none, false, 1}},
        {"hit_flash_left", {LookShape::glow, hit_red, hit_red, {}, {}, ControlKind::none, false, 2}},
        {"hit_flash_right", {LookShape::glow, hit_red, hit_red, {}, {}, ControlKind::none, false, 3}},
        {"low_health_frame", {LookShape::glow, {0.6f, 0.02f, 0.02f, 0.7f}, hit_red, {}, {}, ControlKind::none, false, 4}},
        {"health_bar", {LookShape::bar, {0.06f, 0.07f, 0.08f, 0.9f}, panel_border, {}, {}, ControlKind::none, false, 0}},
        {"reload_bar", {LookShape::bar, {0.06f, 0.07f, 0.08f, 0.9f}, {0.95f, 0.8f, 0.3f, 1}, {}, {}, ControlKind::none, false, 0}},

        {"item_pistol", gun(0)},
        {"item_shotgun", gun(1)},
        {"item_sniper", gun(2)},
        {"item_machete", gun(3)},
        {"item_crossbow", gun(4)},
        {"item_smg", gun(5)},
    };
    return looks;
}

} // namespace

// Matches the whole name exactly, case included: play_btn finds the green button, Play_btn gets
// the flat default. The reference stays valid until statics are destroyed at program exit, so it
// can be kept without copying the look.
const SpriteLook& sprite_look(std::string_view sprite) {
    // Takes its values from the member defaults in the header. The white fill leaves a tint
    // multiplied with it unchanged.
    static const SpriteLook flat{};
    const auto& looks = table();
    // The map is keyed by std::string and has no transparent hash, so find needs a real string;
    // the temporary lives for this one lookup.
    const auto it = looks.find(std::string(sprite));
    // Both branches are const SpriteLook lvalues, so the conditional refers to the stored object.
    // Were one of them of another type, it would make a temporary and the returned reference would
    // dangle.
    return it == looks.end() ? flat : it->second;
}

std::size_t sprite_look_count() { return table().size(); }

} // namespace window

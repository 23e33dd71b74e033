// The mission director.
#include "game/level_handeling.hpp"

#include "engine/application.hpp"
#include "engine/audio.hpp"
#include "engine/component_fields.hpp"
#include "engine/ui/text.hpp"
#include "game/level_table.hpp"
#include "game/scene_lookup.hpp"
#include "game/store_keys.hpp"

#include <algorithm>
#include <array>

namespace n_level_handeling {

namespace {

// Sets up one mission and drives it. On awake the chosen level and mode are read from the store
// and corrected, then either the player is placed or refusal_ records why the level cannot be
// played. On start the class-wide mission state is reset, mode 1's targets are loaded and the
// objective begins to type itself out. Each update switches on the level content once is_time is
// set, and further waves as the remaining count falls. A non-empty refusal_ keeps the later steps
// away from level data, so awake has to run before them.
struct wave_field {
    const char* name;
    engine::ObjectRef level_handeling::*member;
};

using lh = level_handeling;

// Row = level − 1, column = wave − 1; a level's missing waves are null.
const std::array<std::array<wave_field, max_waves>, levels_with_waves> wave_fields{{
    {{{"mode1_l1_wave1", &lh::mode1_l1_wave1}, {"mode1_l1_wave2", &lh::mode1_l1_wave2}, {}, {}}},
    {{{"mode1_l2_wave1", &lh::mode1_l2_wave1}, {"mode1_l2_wave2", &lh::mode1_l2_wave2}, {}, {}}},
    {{{"mode1_l3_wave1", &lh::mode1_l3_wave1}, {"mode1_l3_wave2", &lh::mode1_l3_wave2}, {}, {}}},
    {{{"mode1_l4_wave1", &lh::mode1_l4_wave1}, {"mode1_l4_wave2", &lh::mode1_l4_wave2}, {}, {}}},
    {{{"mode1_l5_wave1", &lh::mode1_l5_wave1}, {"mode1_l5_wave2", &lh::mode1_l5_wave2}, {"mode1_l5_wave3", &lh::mode1_l5_wave3}, {}}},
    {{{"mode1_l6_wave1", &lh::mode1_l6_wave1}, {"mode1_l6_wave2", &lh::mode1_l6_wave2}, {"mode1_l6_wave3", &lh::mode1_l6_wave3}, {}}},
    {{{"mode1_l7_wave1", &lh::mode1_l7_wave1},
      {"mode1_l7_wave2", &lh::mode1_l7_wave2},
      {"mode1_l7_wave3", &lh::mode1_l7_wave3},
      {"mode1_l7_wave4", &lh::mode1_l7_wave4}}},
    {{{"mode1_l8_wave1", &lh::mode1_l8_wave1},
      {"mode1_l8_wave2", &lh::mode1_l8_wave2},
      {"mode1_l8_wave3", &lh::mode1_l8_wave3},
      {"mode1_l8_wave4", &lh::mode1_l8_wave4}}},
    {{{"mode1_l9_wave1", &lh::mode1_l9_wave1},
      {"mode1_l9_wave2", &lh::mode1_l9_wave2},
      {"mode1_l9_wave3", &lh::mode1_l9_wave3},
      {"mode1_l9_wave4", &lh::mode1_l9_wave4}}},
    {{{"mode1_l10_wave1", &lh::mode1_l10_wave1},
      {"mode1_l10_wave2", &lh::mode1_l10_wave2},
      {"mode1_l10_wave3", &lh::mode1_l10_wave3},
      {"mode1_l10_wave4", &lh::mode1_l10_wave4}}},
}};

constexpr float music_volume = 0.25f;

} // namespace

void level_handeling::describe(engine::ClassBuilder<level_handeling>& c) {
    c.field("fps", &lh::fps).field("kgf_map", &lh::kgf_map).field("maps", &lh::maps);
    c.field("mode1_level", &lh::mode1_level).field("mode1_fps_position", &lh::mode1_fps_position);
    for (const auto& level : wave_fields)
        for (const auto& wave : level)
            if (wave.member) c.field(wave.name, wave.member);
    c.field("mode2_level", &lh::mode2_level).field("mode2_fps_position", &lh::mode2_fps_position).field("dir_light", &lh::dir_light);
    c.field("joystick", &lh::joystick).field("jump_btn", &lh::jump_btn).field("reload_btn", &lh::reload_btn);
    c.field("gun_change", &lh::gun_change).field("ok_btn", &lh::ok_btn);
    c.operation("showString", &lh::showString).operation("showOK", &lh::showOK).operation("btn_disable", &lh::btn_disable);
    c.execution_order(start_order);
}

mission_state& level_handeling::state() { return engine::class_wide<mission_state>(); }

// The record belongs to the application and not to a director, so the objective zones, the drums
// and the result scene all read and change the same one, even after this scene is gone.
mission_state& level_handeling::state(engine::Application& app) { return app.class_wide<mission_state>(); }

void level_handeling::awake() {
    auto& store = app().store();
    auto& music = game::component_of<engine::AudioSource>(game::find_object(object().world(), "bg_music"));
    music.set_volume(store_keys::Sound.get(store) != 0 ? music_volume : 0.0f);

    i_mode = 0;
    level_enable = false;
    i_level = 0;
    i_level = store_keys::SelectLevel.get(store);
    i_mode = store_keys::SelectMode.get(store);
    // Has to come before the lookups below, which all use i_level - 1 as an index.
    settle_mode_and_level();

    game::element(maps, 0, "maps").set_active(true);
    // Checked before any marker is used: on a refusal the player stays where the scene put them,
    // and only the log and the instruction panel tell of it.
    refusal_ = missing_level_data();
    if (!refusal_.empty()) {
        app().log().error(refusal_);
        return;
    }
    if (i_mode == 2) {
        place_player(game::element(mode2_fps_position, i_level - 1, "mode2_fps_position"));
    } else if (i_mode == 1) {
        // Only mode 1 switches these two lights on; mode 2 leaves them as the scene has them.
        game::element(dir_light, 0, "dir_light").set_active(true);
        game::element(dir_light, 1, "dir_light").set_active(true);
        place_player(game::element(mode1_fps_position, i_level - 1, "mode1_fps_position"));
    }
}

// A mode or level the scene cannot play (nothing chosen yet, a stale or damaged store)
// falls back to the first level of a mode that is always open, said in the log. What is
// played goes back to the store: the result screen and a retry read it from there, and
// must not unlock or replay the level that could not be played.
void level_handeling::settle_mode_and_level() {
    auto& log = app().log();
    auto& store = app().store();
    if (i_mode != 1 && i_mode != 2) {
        log.warning("SelectMode " + std::to_string(i_mode) + " is not a mode of this game (1 or 2); the mission is played in mode 1");
        i_mode = 1;
        store_keys::SelectMode.set(store, i_mode);
    }
    const int levels = level_count(i_mode);
    // With 10 levels, 1 to 10 pass, while 0 or 11 becomes 1. If the mode has no levels at all,
    // even 1 falls through; it stays 1 and missing_level_data then refuses it.
    if (i_level >= 1 && i_level <= levels) return;
    log.warning("SelectLevel " + std::to_string(i_level) + " is outside the levels 1 to " + std::to_string(levels) + " of mode " +
                std::to_string(i_mode) + "; the mission is played as level 1");
    i_level = 1;
    store_keys::SelectLevel.set(store, i_level);
}

// The levels a mode offers: as many as the longer of its two lists names, so that a level
// with only one of the two is refused for what it lacks rather than played as another level.
int level_handeling::level_count(int mode) const {
    const auto& markers = mode == 2 ? mode2_fps_position : mode1_fps_position;
    const auto& content = mode == 2 ? mode2_level : mode1_level;
    // Example: 3 markers and 5 contents give 5 levels, so level 4 passes the range check and is
    // then refused for its missing marker.
    return static_cast<int>(std::max(markers.size(), content.size()));
}

// Returns an empty string when the level can be played. Both lists are checked before answering,
// so one message can name both things that are lacking.
std::string level_handeling::missing_level_data() const {
    const std::string mode = i_mode == 2 ? "mode2_" : "mode1_";
    const auto index = static_cast<std::size_t>(i_level - 1);
    // Tells a list that is too short from a slot left empty. Level 4 with 3 markers gives "no
    // start marker (mode1_fps_position holds 3)". The size test must come first, since it guards
    // the indexing after it.
    auto lack = [&](const std::vector<engine::ObjectRef>& list, const std::string& name, const std::string& what) -> std::string {
        if (index >= list.size()) return "no " + what + " (" + name + " holds " + std::to_string(list.size()) + ")";
        if (!list[index]) return "no " + what + " (" + name + "[" + std::to_string(index) + "] is empty)";
        return {};
    };
    std::string lacking = lack(i_mode == 2 ? mode2_fps_position : mode1_fps_position, mode + "fps_position", "start marker");
    const std::string no_content = lack(i_mode == 2 ? mode2_level : mode1_level, mode + "level", "content");
    if (!no_content.empty()) lacking += (lacking.empty() ? "" : " and ") + no_content;
    if (lacking.empty()) return {};
    return "level " + std::to_string(i_level) + " of mode " + std::to_string(i_mode) + " cannot be played: the director of \"" +
           object().path() + "\" gives it " + lacking + "; every level needs a start marker and content";
}

void level_handeling::place_player(const engine::Object& marker) {
    engine::Transform& player = game::required(fps, "fps").transform();
    player.set_position(marker.transform().position());
    player.set_rotation(marker.transform().rotation());
}

void level_handeling::start() {
    if (!refusal_.empty()) {
        // The mission never starts: the instruction panel says why, and no OK button comes.
        if (engine::Object* text = object().world().find("instruction_text")) game::component_of<engine::Text>(*text).text = refusal_;
        return;
    }
    // The state still holds the last mission's values, so they are cleared here. i_totSoldier and
    // i_bullet are not among them: only a mode 1 level with table data sets them, further down.
    mission_state& s = state(app());
    s.is_time = false;
    s.is_complete = false;
    s.bomb_destroy = 0;
    s.i_totDrum = 0;
    s.i_tot_headShot = 0;
    is_chk = is_chk2 = is_chk3 = is_chk4 = false;
    i_time = 0;

    if (i_mode == 1) {
        const std::string line = "AAAA " + std::to_string(i_level);
        app().log().info(line);
        // A level without table data keeps the count, ammunition and objective text it already
        // had.
        if (const auto data = mode1_level_data(i_level)) {
            s.i_totSoldier = data->kill_target;
            s.i_bullet = data->ammunition;
            str = data->objective;
        }
        app().log().info(line);
    }

    game::component_of<engine::Text>(game::find_object(object().world(), "t_soldierText")).text = std::to_string(s.i_totSoldier);
    // Must be taken after the target is set and before kills lower i_totSoldier: the result screen
    // works out the kills of a failed mission as this value minus what is left.
    s.i_soldier_counter = s.i_totSoldier;
    showString();
}

// The call that types the last letter schedules the OK button, so it shows ok_delay after
// the text is complete.
void level_handeling::showString() {
    // Each call shows one letter more and schedules the next, with str_l keeping the place. A text
    // of 4 letters takes 4 calls: the first three schedule another letter, the fourth the button.
    // An empty text goes straight to the button.
    const int length = static_cast<int>(str.size());
    if (str_l < length) {
        ++str_l;
        str2 = str.substr(0, static_cast<std::size_t>(str_l));
        if (str_l < length)
            invoke("showString", letter_delay);
        else
            invoke("showOK", ok_delay);
    } else {
        invoke("showOK", ok_delay);
    }
    // Without an "instruction_text" object the typing runs unseen, and the OK button is still
    // scheduled.
    if (engine::Object* text = object().world().find("instruction_text")) game::component_of<engine::Text>(*text).text = str2;
}

void level_handeling::showOK() { game::required(ok_btn, "ok_btn").set_active(true); }

// Hides the two movement controls; nothing in this class shows them again.
void level_handeling::btn_disable() {
    game::required(joystick, "joystick").set_active(false);
    game::required(jump_btn, "jump_btn").set_active(false);
}

void level_handeling::update() {
    if (!refusal_.empty()) return;
    const mission_state& s = state(app());
    // start clears is_time, so the content waits until something sets it during the mission.
    // level_enable makes the switch happen once, even though is_time stays set.
    if (s.is_time && !level_enable) {
        level_enable = true;
        if (i_mode == 2)
            game::element(mode2_level, i_level - 1, "mode2_level").set_active(true);
        else if (i_mode == 1)
            game::element(mode1_level, i_level - 1, "mode1_level").set_active(true);
    }
    switch_on_next_wave(s.i_totSoldier);
}

// Waves go by the level number alone, in either mode, and always use the mode-1 wave
// objects; in mode 2 they sit inside mode-1 content that never shows.
void level_handeling::switch_on_next_wave(int remaining) {
    // Gathers the four separate flags so that the loop can reach them by number: wave 1 uses slot
    // 0.
    const std::array<bool*, max_waves> switched_on{&is_chk, &is_chk2, &is_chk3, &is_chk4};
    for (int wave = 1; wave <= max_waves; ++wave) {
        const auto threshold = wave_threshold(i_level, wave);
        // The first wave without a threshold ends the level's list, so later waves are not looked
        // at.
        if (!threshold) return;
        bool& done = *switched_on[static_cast<std::size_t>(wave - 1)];
        if (done) continue;
        if (remaining <= *threshold) {
            // The thresholds and wave_fields must agree: a wave given a threshold needs a filled
            // entry in its level's row, because the member pointer is used without a null check.
            const wave_field& field = wave_fields[static_cast<std::size_t>(i_level - 1)][static_cast<std::size_t>(wave - 1)];
            game::required(this->*field.member, field.name).set_active(true);
            done = true;
        }
        // Only the first wave not yet switched on is considered, so waves come in order and at
        // most one per update. With thresholds of 8 and 4 and a count that drops straight to 3,
        // wave 1 comes on now and wave 2 at the next update.
        return;
    }
}

} // namespace n_level_handeling

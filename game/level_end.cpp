// The result screen of every mission.
#include "game/level_end.hpp"

#include "engine/application.hpp"
#include "engine/audio.hpp"
#include "engine/component_fields.hpp"
#include "engine/ui/text.hpp"
#include "game/cash.hpp"
#include "game/level_handeling.hpp"
#include "game/main_menu_flags.hpp"
#include "game/scene_lookup.hpp"
#include "game/store_keys.hpp"

#include <algorithm>

namespace {

// Turns the finished mission's class-wide state into a result panel, score lines and stored cash
// when the scene starts. A success also records campaign progress from the level and mode held in
// the store. Scoring has to come before paying, because the pay-out adds the total that the score
// step leaves in i_tot_score. The button operations then load the menu or the mission scene, or
// open a link.
constexpr float music_volume = 0.25f;
// Completing this level of mode 1 opens mode 2 instead of raising the mode's progress.
constexpr int last_campaign_level = 10;
const std::string menu_scene = "main_menu";
const std::string mission_scene = "game_play";

// Mode 2 has no kill targets: its missions start from the count the last mission left, which
// its kills take below 0, so the "target" can be negative. A score never takes cash away.
int paid_zombies(int count) { return std::max(count, 0); }

void set_text(const engine::ObjectRef& ref, std::string_view field, std::string text) {
    game::component_of<engine::Text>(game::required(ref, field)).text = std::move(text);
}

} // namespace

void level_end::describe(engine::ClassBuilder<level_end>& c) {
    c.field("level_complete", &level_end::level_complete)
        .field("level_fail", &level_end::level_fail)
        .field("total_cash", &level_end::total_cash)
        .field("double_cash", &level_end::double_cash)
        .field("t_zomb_kill", &level_end::t_zomb_kill)
        .field("t_head_shot", &level_end::t_head_shot)
        .field("t_total", &level_end::t_total)
        .field("tf_zomb_kill", &level_end::tf_zomb_kill)
        .field("tf_head_shot", &level_end::tf_head_shot)
        .field("tf_total", &level_end::tf_total)
        .field("click", &level_end::click);
    c.operation("unlock", &level_end::unlock)
        .operation("next", &level_end::next)
        .operation("retry", &level_end::retry)
        .operation("menu", &level_end::menu)
        .operation("showingad", &level_end::showingad);
}

void level_end::start() {
    set_music_volume();
    const auto& mission = n_level_handeling::level_handeling::state(app());
    if (mission.is_complete) {
        game::required(level_complete, "level_complete").set_active(true);
        game::required(level_fail, "level_fail").set_active(false);
        unlock();
        // A success pays the target even when more zombies than that died.
        show_score(paid_zombies(mission.i_soldier_counter), t_zomb_kill, t_head_shot, t_total);
    } else {
        game::required(level_complete, "level_complete").set_active(false);
        game::required(level_fail, "level_fail").set_active(true);
        // A failure pays the kills actually made: a target of 12 with 5 left pays 7. It also works
        // without a target: a start of 0 taken down to -4 pays 4.
        show_score(paid_zombies(mission.i_soldier_counter - mission.i_totSoldier), tf_zomb_kill, tf_head_shot, tf_total);
    }
    pay();
}

void level_end::set_music_volume() {
    auto& music = game::component_of<engine::AudioSource>(game::find_object(object().world(), "bg_music"));
    // A stored Sound of 0 silences the music through its volume alone; the source itself is not
    // stopped.
    music.set_volume(store_keys::Sound.get(app().store()) != 0 ? music_volume : 0.0f);
}

void level_end::show_score(int zombies, const engine::ObjectRef& zomb_line, const engine::ObjectRef& head_line,
                           const engine::ObjectRef& total_line) {
    const int headshots = n_level_handeling::level_handeling::state(app()).i_tot_headShot;
    // With 2 headshots and 7 zombies the lines show "2 x 20 40" and "7 x 10 70", and the total is
    // 110.
    i_head_shot = headshots * headshot_points;
    set_text(head_line, "head shot line",
             std::to_string(headshots) + " x " + std::to_string(headshot_points) + " " + std::to_string(i_head_shot));
    i_zomb = zombies * zombie_points;
    set_text(zomb_line, "zombie line", std::to_string(zombies) + " x " + std::to_string(zombie_points) + " " + std::to_string(i_zomb));
    i_tot_score = i_head_shot + i_zomb;
    set_text(total_line, "score line", std::to_string(i_tot_score));
}

// Reads, adds and writes back the stored cash, so it must run once per result: a second call would
// add i_tot_score again.
void level_end::pay() {
    auto& store = app().store();
    i_total = game::add_cash(store_keys::TotalCash.get(store), i_tot_score);
    set_text(total_cash, "total_cash", std::to_string(i_total));
    store_keys::TotalCash.set(store, i_total);
}

void level_end::unlock() {
    auto& store = app().store();
    sl = store_keys::SelectLevel.get(store);
    sm = store_keys::SelectMode.get(store);
    if (sm == 1) {
        hl = store_keys::HighestLevelM1.get(store);
        // Progress only rises: with 3 stored, completing level 4 stores 4, while replaying level 2
        // leaves the 3 in place.
        if (sl >= hl + 1 && sl != last_campaign_level) store_keys::HighestLevelM1.set(store, sl);
        if (sl == last_campaign_level) store_keys::Mode2_Open.set(store, 1);
    } else if (sm == 2) {
        hl = store_keys::HighestLevelM2.get(store);
        // The same rising rule as in mode 1, except that completing level 10 here changes nothing
        // in the store.
        if (sl >= hl + 1 && sl != last_campaign_level) store_keys::HighestLevelM2.set(store, sl);
    }
}

void level_end::next() {
    // This flag is all that sets next apart from menu, which loads the same scene; it is set
    // before the load is requested.
    main_UI_flags::of(app()).isFromNext = true;
    app().scenes().load(menu_scene);
}

// The chosen level and mode stay in the store, where the mission's director reads them again, so
// the same mission is replayed.
void level_end::retry() { app().scenes().load(mission_scene); }

void level_end::menu() { app().scenes().load(menu_scene); }

void level_end::showingad(std::string link) { app().open_url(link); }

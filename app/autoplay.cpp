// Playing missions with the computer player and tabling their outcomes.
#include "app/autoplay.hpp"

#include "app/ad_session.hpp"
#include "app/autoplay_human.hpp"
#include "app/autoplay_player.hpp"
#include "app/content_folder.hpp"
#include "app/register_all_components.hpp"
#include "app/run_recording.hpp"
#include "engine/application.hpp"
#include "engine/ui/text.hpp"
#include "game/diffuse_bomb.hpp"
#include "game/hostage_save.hpp"
#include "game/level_handeling.hpp"
#include "game/player_enter.hpp"
#include "game/soldier_enter.hpp"
#include "game/store_keys.hpp"
#include "kit/player/fps_player.hpp"
#include "kit/weapon_behavior.hpp"
#include "kit/weapons/player_weapons.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace app {

namespace {

// Plays each requested level in an application of its own, frame by frame, until the result scene
// appears or simulated time runs out, then prints the results as a table. run_autoplay registers
// the components once and keeps one failed mission from stopping the rest; play_mission builds the
// application, stores mode and level, loads the scene and runs the loop. What ended a mission is
// worked out inside that loop, by comparing the soldier count and the completion flag with those
// of the frame before. The zone helpers search the live object tree at that moment.
constexpr double trace_interval = 2.0;
// Where the player must stand for a zone to have done it.
constexpr float zone_reach = 4.0f;

engine::ApplicationConfig mission_config(const AutoplayOptions& options, std::vector<std::string>& problems) {
    engine::ApplicationConfig config;
    config.content_dir = options.content_dir;
    config.memory_store = true;
    // The process id keeps runs going on at the same time apart; the missions of one run share the
    // directory.
    config.persistent_dir = std::filesystem::temp_directory_path() / ("zombie-mission-autoplay-" + std::to_string(::getpid()));
    config.seed = options.seed;
    config.platform = engine::PlatformKind::headless;
    // Plain log messages are dropped; every other type is kept with its type in front.
    config.log_sink = [&problems](engine::LogType type, const std::string& message) {
        if (type != engine::LogType::log) problems.push_back(std::string(engine::to_string(type)) + ": " + message);
    };
    return config;
}

// The zone the player stands in when the mission completes without a kill.
std::string zone_at(engine::Application& app, const engine::Vec3& where) {
    std::string found = "objective";
    float nearest = zone_reach;
    auto visit = [&](auto& self, engine::Object& object) -> void {
        if (!object.active_in_hierarchy()) return;
        const char* kind = object.get<hostage_save>()   ? "hostage zone"
                           : object.get<player_enter>() ? "exit marker"
                           : object.get<diffuse_bomb>() ? "bomb zone"
                                                        : nullptr;
        if (kind) {
            const engine::Vec3 offset = object.transform().position() - where;
            const float d = std::hypot(offset.x, offset.z);
            if (d < nearest) {
                nearest = d;
                found = kind;
            }
        }
        for (engine::Object* child : object.children())
            self(self, *child);
    };
    for (engine::Object* root : app.world().roots())
        visit(visit, *root);
    return found;
}

bool defence_zone_in_play(engine::Application& app) {
    bool found = false;
    auto visit = [&](auto& self, engine::Object& object) -> void {
        // Once a zone is found the rest of the walk returns here, so the assignment below cannot
        // turn a true back to false.
        if (found || !object.active_in_hierarchy()) return;
        found = object.get<soldier_enter>() != nullptr;
        for (engine::Object* child : object.children())
            self(self, *child);
    };
    for (engine::Object* root : app.world().roots())
        visit(visit, *root);
    return found;
}

int shots_of(const kit::FPSPlayer& player) {
    const kit::PlayerWeapons* arms = player.weapons();
    if (!arms) return 0;
    std::uint64_t shots = 0;
    for (int number = 0; number < arms->weapon_count(); ++number)
        if (const kit::WeaponBehavior* weapon = arms->weapon(number)) shots += weapon->shots_made();
    return static_cast<int>(shots);
}

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

} // namespace

// Every mode other than 2 gets 20, unknown ones included.
int levels_of_mode(int mode) { return mode == 2 ? 10 : 20; }

std::string result_text(engine::Application& app, const std::string& name) {
    const engine::Object* line = app.world().find(name);
    const auto* text = line ? line->get<engine::Text>() : nullptr;
    return text ? text->text : "?";
}

int shown_score(engine::Application& app, bool complete) { return std::atoi(result_text(app, complete ? "t_total" : "tf_total").c_str()); }

std::string_view to_string(MissionOutcome outcome) {
    switch (outcome) {
    case MissionOutcome::complete:
        return "complete";
    case MissionOutcome::failed:
        return "failed";
    case MissionOutcome::timeout:
        return "timeout";
    }
    return "?";
}

MissionResult play_mission(const AutoplayOptions& options, int mode, int level, std::ostream* trace) {
    MissionResult result;
    result.mode = mode;
    result.level = level;
    engine::Application app(mission_config(options, result.problems));
    const int cash_before = store_keys::TotalCash.get(app.store());
    store_keys::SelectMode.set(app.store(), mode);
    store_keys::SelectLevel.set(app.store(), level);
    std::optional<RunRecorder> recorder;
    if (!options.record_file.empty())
        recorder.emplace(recording_start(options.frame_time, {}, options.content_dir)).begin(app, std::string(mission_scene));
    app.scenes().load_now(std::string(mission_scene));

    const std::uint64_t player_seed = options.seed * 7919 + static_cast<std::uint64_t>(mode * 100 + level);
    std::optional<AutoplayPlayer> expert;
    std::optional<HumanPlayer> human;
    if (options.profile == "human")
        human.emplace(app, mode, player_seed);
    else
        expert.emplace(app, mode, player_seed);
    const auto& state = n_level_handeling::level_handeling::state(app);
    int count_before = state.i_totSoldier;
    bool was_complete = false;
    double next_trace = 0;
    while (app.scenes().active() != result_scene && app.time().unscaled_time() < options.time_limit) {
        if (human)
            human->before_frame(options.frame_time);
        else
            expert->before_frame();
        if (recorder) recorder->before_step(app, human ? human->take_window_calls() : std::vector<std::string>{});
        app.frame(options.frame_time);
        if (recorder) recorder->after_step(app);
        const kit::FPSPlayer* fps = kit::FPSPlayer::find(app);
        if (fps) {
            result.health = fps->hitPoints;
            result.hits_taken = static_cast<int>(fps->feedback().hits_taken_count());
            result.shots = shots_of(*fps);
        }
        if (state.is_complete && !was_complete && result.ended_by.empty()) {
            if (state.i_totSoldier < count_before)
                result.ended_by = defence_zone_in_play(app) ? "kill, zone held" : "kill";
            else if (fps)
                result.ended_by = zone_at(app, fps->transform().position());
        }
        if (fps && fps->dead() && result.ended_by.empty()) result.ended_by = "death";
        was_complete = state.is_complete;
        count_before = state.i_totSoldier;
        if (trace && app.time().unscaled_time() >= next_trace) {
            next_trace += trace_interval;
            *trace << "  " << seconds_text(app.time().unscaled_time()) << " s  left " << state.i_totSoldier;
            if (fps) *trace << "  hp " << fps->hitPoints;
            *trace << "  " << (human ? human->activity() : expert->activity()) << "\n";
        }
    }
    result.seconds = app.time().unscaled_time();
    result.kills = state.i_soldier_counter - state.i_totSoldier;
    result.headshots = state.i_tot_headShot;
    result.drums = -state.i_totDrum;
    if (app.scenes().active() != result_scene) {
        result.outcome = MissionOutcome::timeout;
    } else {
        result.outcome = state.is_complete ? MissionOutcome::complete : MissionOutcome::failed;
        if (result.ended_by.empty()) result.ended_by = state.is_complete ? "objective" : "defence zone";
        // The result screen scores and pays in its start step, in the frame after its load;
        // a recording holds that step too, so its digest ends with the cash paid.
        if (recorder) recorder->before_step(app, {});
        app.frame(options.frame_time);
        if (recorder) recorder->after_step(app);
        result.score = shown_score(app, state.is_complete);
        result.cash_paid = store_keys::TotalCash.get(app.store()) - cash_before;
    }
    if (recorder) recorder->finish(app, options.record_file);
    app.shutdown();
    return result;
}

void print_table(const std::vector<MissionResult>& results, std::ostream& out) {
    char line[160];
    std::snprintf(line, sizeof line, "%-5s %-6s %-9s %9s %6s %10s %6s %7s %5s %6s %6s %6s  %s\n", "mode", "level", "outcome", "seconds",
                  "kills", "headshots", "drums", "health", "hits", "shots", "score", "cash", "ended by");
    out << line;
    for (const MissionResult& r : results) {
        std::snprintf(line, sizeof line, "%-5d %-6d %-9s %9.1f %6d %10d %6d %7.0f %5d %6d %6d %6d  %s\n", r.mode, r.level,
                      std::string(to_string(r.outcome)).c_str(), r.seconds, r.kills, r.headshots, r.drums, r.health, r.hits_taken, r.shots,
                      r.score, r.cash_paid, r.ended_by.c_str());
        out << line;
    }
}

std::string csv_row(const MissionResult& r, std::uint64_t seed, std::string_view profile) {
    // The same rounding as the table, so the two always agree.
    char line[256];
    std::snprintf(line, sizeof line, "%.*s,%llu,%d,%d,%s,%.1f,%d,%d,%d,%.0f,%d,%d,%d,%d,\"%s\"", static_cast<int>(profile.size()),
                  profile.data(), static_cast<unsigned long long>(seed), r.mode, r.level, std::string(to_string(r.outcome)).c_str(),
                  r.seconds, r.kills, r.headshots, r.drums, r.health, r.hits_taken, r.shots, r.score, r.cash_paid, r.ended_by.c_str());
    return line;
}

int run_autoplay(AutoplayOptions options, std::ostream& out, std::ostream& err) {
    register_all_components();
    const std::optional<std::filesystem::path> content = content_for_run(options.content_dir, err);
    if (!content) return 2;
    options.content_dir = *content;
    std::vector<MissionResult> results;
    bool all_complete = true;
    for (const int level : options.levels) {
        if (options.trace) out << "mode " << options.mode << " level " << level << "\n";
        try {
            results.push_back(play_mission(options, options.mode, level, options.trace ? &out : nullptr));
        } catch (const std::exception& e) {
            err << "zombie-mission: mode " << options.mode << " level " << level << " could not be played: " << e.what() << "\n";
            all_complete = false;
            continue;
        }
        const MissionResult& r = results.back();
        all_complete = all_complete && r.outcome == MissionOutcome::complete;
        for (const auto& problem : r.problems)
            err << "mode " << r.mode << " level " << r.level << ": " << problem << "\n";
    }
    if (options.csv) {
        out << autoplay_csv_heading << "\n";
        for (const MissionResult& r : results)
            out << csv_row(r, options.seed, options.profile) << "\n";
    } else {
        print_table(results, out);
    }
    return all_complete ? 0 : 1;
}

} // namespace app
